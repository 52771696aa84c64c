#pragma once
#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace eng {

// An on-screen stick. A press inside its rectangle starts a drag; while it is
// held the axes follow the pointer's offset from the rectangle's centre,
// handleRange reference units being full deflection (beyond it the direction
// is kept at length 1). Deflections shorter than deadZone (a fraction of the
// range) read as zero. The handle follows the pointer within the range, and
// returns to where it rested when the press ends; the axes then read zero.
// Values change right after input is sampled, so every per-frame step of the
// frame sees the same ones.
class Joystick : public Component, public PointerHandler {
 public:
  ENG_TYPE(Joystick)
  void VisitFields(FieldVisitor& v) override;

  [[nodiscard]] float Horizontal() const { return value_.x; }
  [[nodiscard]] float Vertical() const { return value_.y; }
  [[nodiscard]] glm::vec2 Direction() const { return value_; }
  [[nodiscard]] bool IsDragging() const { return dragging_; }

  // Hidden or switched off mid-drag: let go, so nothing keeps steering.
  void OnDisable() override;
  void OnPointerDown(glm::vec2 screen) override;
  void OnPointerDrag(glm::vec2 screen) override;
  void OnPointerUp(glm::vec2 screen) override;

  float handleRange = 100;
  float deadZone = 0;
  Ref<RectTransform> handle;

 private:
  void Follow(glm::vec2 screen);
  void Release();
  glm::vec2 value_{0.0f};
  glm::vec2 origin_{0.0f};  // the rectangle's centre in window pixels, fixed for the drag
  glm::vec2 handleRest_{0.0f};
  bool dragging_ = false;
};

}  // namespace eng
