#pragma once
#include <glm/glm.hpp>

#include "engine/core/GameEvent.h"
#include "engine/core/Object.h"
#include "engine/data/CallHolder.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

namespace eng {

// A pressable UI rectangle. A click is a press that begins on the button (as
// the topmost widget) and is released over it again; it raises onClick, whose
// subscribers hold the Connection, then runs the operations its content binds
// in "calls" ("<object path>: <Type>.<Operation>"). A button that is not
// interactable still takes presses (it blocks what lies under it) but never
// clicks, and a disabled or inactive one takes none.
//
// The optional targetGraphic is tinted normalColor, pressedColor while held,
// or disabledColor while not interactable (multiplied over the image's own
// colour, which stays the game's to set). While held the button shrinks to
// pressScale of its size and springs back on release (in real time, so it
// works on the pause screen), on top of any other scaling of its object.
class Button : public Component, public PointerHandler, public CallHolder {
 public:
  ENG_TYPE(Button)
  void VisitFields(FieldVisitor& v) override;

  // Raises onClick, then runs the bound calls in order, if the button is
  // interactable, active and enabled; taps, scripts and tests all come
  // through here.
  void Click();
  [[nodiscard]] bool IsInteractable() const { return interactable; }
  void SetInteractable(bool on);
  // Held down by the pointer right now.
  [[nodiscard]] bool IsPressed() const { return pressed_; }

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnPointerDown(glm::vec2 screen) override;
  void OnPointerUp(glm::vec2 screen) override;
  void OnPointerClick() override;
  [[nodiscard]] const std::vector<std::string>& CallTexts() const override { return calls; }
  void BindCalls(std::vector<Bound> bound) override { boundCalls_ = std::move(bound); }
  [[nodiscard]] const std::vector<Bound>& BoundCalls() const override { return boundCalls_; }

  bool interactable = true;
  Ref<Image> targetGraphic;
  glm::vec4 normalColor{1, 1, 1, 1};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float pressScale = 0.92f;
  GameEvent<> onClick;
  std::vector<std::string> calls;

 private:
  void ApplyTint();
  void ApplyPressScale();
  bool pressed_ = false;
  float press_ = 0;         // 0 up .. 1 fully pressed
  float appliedScale_ = 1;  // the factor this button laid on its object's scale
  std::vector<Bound> boundCalls_;
};

}  // namespace eng
