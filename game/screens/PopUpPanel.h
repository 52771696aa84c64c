#pragma once
#include <vector>

#include "engine/data/FieldVisitor.h"
#include "game/screens/Panel.h"

namespace game {

// A screen kind with no behaviour of its own; popUpPanels is kept for the
// scene's own use.
class PopUpPanel : public Panel {
 public:
  ENG_TYPE(PopUpPanel)
  void VisitFields(eng::FieldVisitor& v) override { v.Field("popUpPanels", popUpPanels); }
  void Initialize() override {}

  std::vector<eng::Ref<Panel>> popUpPanels;
};

}  // namespace game
