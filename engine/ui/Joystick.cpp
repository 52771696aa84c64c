/*
 * Turns a held pointer into a direction of length 0 to 1. A press records the centre and the
 * handle's resting place, each move goes through Follow, and both release and disabling end in
 * Release.
 */
#include "engine/ui/Joystick.h"

#include "engine/data/FieldVisitor.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace eng {

void Joystick::VisitFields(FieldVisitor& v) {
  v.Field("handleRange", handleRange);
  v.Field("deadZone", deadZone);
  v.Field("handle", handle);
}

void Joystick::OnPointerDown(glm::vec2 screen) {
  const RectTransform* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  origin_ = rt->ScreenRect().Center();
  // Must be read before Follow moves the handle, or the release would restore a displaced
  // position.
  if (RectTransform* h = handle.get()) handleRest_ = h->anchoredPosition;
  dragging_ = true;
  Follow(screen);
}

void Joystick::OnPointerDrag(glm::vec2 screen) {
  if (dragging_) Follow(screen);
}

void Joystick::OnPointerUp(glm::vec2) { Release(); }
void Joystick::OnDisable() { Release(); }

void Joystick::Follow(glm::vec2 screen) {
  const Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
  const float k = canvas ? canvas->ScaleFactor() : 1.0f;
  const float range = handleRange > 0 ? handleRange * k : 0;
  glm::vec2 v(0.0f);
  if (range > 0) {
    // With a range of 50 pixels, a pointer 80 to the right gives 1.6, cut to 1 below.
    v = (screen - origin_) / range;
    const float len = glm::length(v);
    if (len > 1) v /= len;
  }
  if (RectTransform* h = handle.get()) h->SetScreenPosition(origin_ + v * range);
  // The dead zone zeroes only the reported value; the handle has already moved by the full v.
  value_ = glm::length(v) < deadZone ? glm::vec2(0.0f) : v;
}

void Joystick::Release() {
  // Without a press handleRest_ holds no saved position, so the handle is left alone.
  if (dragging_)
    if (RectTransform* h = handle.get()) h->anchoredPosition = handleRest_;
  dragging_ = false;
  value_ = glm::vec2(0.0f);
}

}  // namespace eng
