#pragma once
#include <glm/glm.hpp>

#include "engine/core/GameEvent.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

namespace eng {

// A pressable UI rectangle. A click is a press that begins on the button (as
// the topmost widget) and is released over it again; it raises onClick, whose
// subscribers hold the Connection. A button that is not interactable still
// takes presses (it blocks what lies under it) but never clicks, and a
// disabled or inactive one takes none.
//
// The optional targetGraphic is tinted normalColor, pressedColor while held,
// or disabledColor while not interactable (multiplied over the image's own
// colour, which stays the game's to set).
class Button : public Component, public PointerHandler {
 public:
  ENG_TYPE(Button)
  void VisitFields(FieldVisitor& v) override;

  // Raises onClick if the button is interactable, active and enabled; taps,
  // scripts and tests all come through here.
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

  bool interactable = true;
  Ref<Image> targetGraphic;
  glm::vec4 normalColor{1, 1, 1, 1};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  GameEvent<> onClick;

 private:
  void ApplyTint();
  bool pressed_ = false;
};

}  // namespace eng
