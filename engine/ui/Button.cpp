#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Transform.h"

namespace eng {

void Button::VisitFields(FieldVisitor& v) {
  v.Field("interactable", interactable);
  v.Field("targetGraphic", targetGraphic);
  v.Field("normalColor", normalColor);
  v.Field("pressedColor", pressedColor);
  v.Field("disabledColor", disabledColor);
  v.Field("pressScale", pressScale);
  v.Field(kField, calls);
}

void Button::Click() {
  if (!interactable || !IsActiveAndEnabled()) return;
  onClick.Raise();
  // A call may rebind this list (a template built from it), so walk a copy.
  const std::vector<Bound> bound = boundCalls_;
  for (const Bound& b : bound)
    if (b.target && b.call) b.call();
}

void Button::SetInteractable(bool on) {
  interactable = on;
  ApplyTint();
}

void Button::ApplyTint() {
  if (Image* g = targetGraphic.get())
    g->tint = !interactable ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::OnEnable() { ApplyTint(); }

void Button::OnDisable() {
  pressed_ = false;
  press_ = 0;
  ApplyPressScale();
  ApplyTint();
}

// Game code often flips `interactable` directly; keep the tint in step.
void Button::LateUpdate() {
  ApplyTint();
  const float target = pressed_ ? 1.0f : 0.0f;
  if (press_ == target) return;
  constexpr float kSeconds = 0.08f;  // down or up
  const float step = GetEngine().GetTime().unscaledDeltaTime / kSeconds;
  press_ = target > press_ ? std::min(target, press_ + step) : std::max(target, press_ - step);
  ApplyPressScale();
}

void Button::ApplyPressScale() {
  const float factor = 1 - (1 - pressScale) * press_;
  if (factor == appliedScale_ || !(factor > 0) || !(appliedScale_ > 0)) return;
  Transform& t = transform();
  // Relative to what it laid on before, so a punch or a bounce on the same object still shows.
  t.SetLocalScale(t.LocalScale() * (factor / appliedScale_));
  appliedScale_ = factor;
}

void Button::OnPointerDown(glm::vec2) {
  pressed_ = true;
  ApplyTint();
}

void Button::OnPointerUp(glm::vec2) {
  pressed_ = false;
  ApplyTint();
}

void Button::OnPointerClick() { Click(); }

}  // namespace eng
