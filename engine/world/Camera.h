#pragma once
#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace eng {

struct Ray {
  glm::vec3 origin;
  glm::vec3 direction;  // unit length
};

// A perspective camera placed by its object; looks along the object's +z.
// The main camera is the first active one tagged "MainCamera", else the
// first enabled one in hierarchy order.
class Camera : public Component {
 public:
  ENG_TYPE(Camera)
  void VisitFields(FieldVisitor& v) override {
    v.Field("fieldOfView", fieldOfView);
    v.Field("nearClip", nearClip);
    v.Field("farClip", farClip);
    v.Field("backgroundColor", backgroundColor);
    v.Field("horizonColor", horizonColor);
    v.Field("fogStart", fogStart);
    v.Field("fogEnd", fogEnd);
  }

  [[nodiscard]] static Camera* Main();
  void OnEnable() override { GetEngine().List(kTypeName, this); }
  void OnDisable() override { GetEngine().Unlist(kTypeName, this); }

  [[nodiscard]] glm::mat4 ViewMatrix() const;
  [[nodiscard]] glm::mat4 ProjectionMatrix() const;  // for the current screen size
  // Screen pixels (origin bottom left) and depth in world units along the view axis.
  [[nodiscard]] glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  [[nodiscard]] Ray ScreenPointToRay(glm::vec2 screen) const;
  // The inverse of WorldToScreenPoint: the point under a screen pixel at a depth along the view axis.
  [[nodiscard]] glm::vec3 ScreenToWorldPoint(glm::vec2 screen, float depth) const;
  [[nodiscard]] glm::vec2 ScreenSize() const;

  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  glm::vec4 backgroundColor{0.45f, 0.7f, 0.95f, 1};
  // The sky fades from backgroundColor overhead to this at the horizon; an
  // alpha of 0 keeps the plain background.
  glm::vec4 horizonColor{0, 0, 0, 0};
  // Distance fog toward the horizon colour (or the background without one),
  // full at fogEnd, where drawing stops; fogEnd <= fogStart: no fog.
  float fogStart = 0;
  float fogEnd = 0;
};

}  // namespace eng
