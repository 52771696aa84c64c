#include "engine/ui/Button.h"

#include "engine/data/FieldVisitor.h"

namespace eng {

void Button::VisitFields(FieldVisitor& v) {
  v.Field("interactable", interactable);
  v.Field("targetGraphic", targetGraphic);
  v.Field("normalColor", normalColor);
  v.Field("pressedColor", pressedColor);
  v.Field("disabledColor", disabledColor);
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
  ApplyTint();
}

// Game code often flips `interactable` directly; keep the tint in step.
void Button::LateUpdate() { ApplyTint(); }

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
