#pragma once
#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace eng {

// A directional light shining along its object's +z. The renderer uses the
// first enabled one in hierarchy order; without any, the scene is drawn
// unlit in flat colours.
class Light : public Component {
 public:
  ENG_TYPE(Light)
  void OnEnable() override { GetEngine().List(kTypeName, this); }
  void OnDisable() override { GetEngine().Unlist(kTypeName, this); }
  void VisitFields(FieldVisitor& v) override {
    v.Field("color", color);
    v.Field("intensity", intensity);
  }
  glm::vec4 color{1, 1, 1, 1};
  float intensity = 1;
};

}  // namespace eng
