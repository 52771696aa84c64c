#pragma once
#include <glm/glm.hpp>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace game {

// Lays the active children of its UI object out in a grid from the top down,
// `columns` to a row, centred across: for lists whose entries code creates
// (the developer editor's buttons and rows). Each frame, so entries added or
// destroyed close up at once.
class ListLayout : public eng::Component {
 public:
  ENG_TYPE(ListLayout)
  void VisitFields(eng::FieldVisitor& v) override;
  void LateUpdate() override;
  // Places the children now.
  void Arrange();

  glm::vec2 cellSize{600, 100};
  glm::vec2 spacing{20, 16};
  int columns = 1;
  float paddingTop = 0;
};

}  // namespace game
