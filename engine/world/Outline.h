#pragma once
#include <glm/glm.hpp>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace eng {

// A coloured rim around the meshes of its object and the object's children,
// width in screen pixels; a width of 0 hides it.
class Outline : public Component {
 public:
  ENG_TYPE(Outline)
  void VisitFields(FieldVisitor& v) override {
    v.Field("width", width);
    v.Field("color", color);
  }
  float width = 2;
  glm::vec4 color{1, 1, 1, 1};
};

}  // namespace eng
