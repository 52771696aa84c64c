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
    v.Field("skyColor", skyColor);
    v.Field("groundColor", groundColor);
    v.Field("bands", bands);
  }
  glm::vec4 color{1, 1, 1, 1};
  float intensity = 1;
  // Ambient light from above and below, blended by how a surface faces; an
  // alpha of 0 on both keeps a flat grey ambient.
  glm::vec4 skyColor{0, 0, 0, 0};
  glm::vec4 groundColor{0, 0, 0, 0};
  // Steps of the sun's shading for a drawn look (0: smooth).
  int bands = 0;
};

}  // namespace eng
