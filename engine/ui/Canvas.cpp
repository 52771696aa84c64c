/*
 * Keeps a canvas in the UI system's list while it is enabled, and derives its scale from the
 * current window size at each call, so a resized window needs no notification.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/UiSystem.h"

namespace eng {

void Canvas::VisitFields(FieldVisitor& v) {
  v.Field("referenceResolution", referenceResolution);
  v.Field("sortingOrder", sortingOrder);
}

void Canvas::OnEnable() {
  if (auto* ui = GetEngine().FindSystem<UiSystem>()) ui->Enlist(this);
}

void Canvas::OnDisable() {
  if (auto* ui = GetEngine().FindSystem<UiSystem>()) ui->Unlist(this);
}

glm::vec2 Canvas::ScreenSize() const { return GetEngine().GetInput().screenSize; }

float Canvas::ScaleFactor() const {
  const glm::vec2 screen = ScreenSize();
  // A designer's zero reference axis must not divide by zero: that axis then
  // does not constrain.
  float k = 0;
  bool any = false;
  for (int i = 0; i < 2; ++i) {
    if (referenceResolution[i] <= 0) continue;
    const float axis = screen[i] / referenceResolution[i];
    // The first usable axis sets k and the second can only lower it: a 720 x 1600 window gives
    // min(0.667, 0.833) = 0.667.
    k = any ? std::min(k, axis) : axis;
    any = true;
  }
  // Size() divides by this result, so it must never be zero.
  return any && k > 0 ? k : 1.0f;
}

Rect Canvas::ScreenRect() const {
  const glm::vec2 s = ScreenSize();
  return Rect{0, 0, s.x, s.y};
}

}  // namespace eng
