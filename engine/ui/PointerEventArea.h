#pragma once
#include <glm/glm.hpp>

#include "engine/core/GameEvent.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiSystem.h"

namespace eng {

// A UI rectangle that reports the raw steps of a press on it (as the topmost
// widget): onPointerDown the frame the pointer goes down, onPointerUp when that
// press ends wherever the pointer is, onClick after the up when it ends over
// the area. Needs no picture: the rectangle itself takes the press.
class PointerEventArea : public Component, public PointerHandler {
 public:
  ENG_TYPE(PointerEventArea)

  void OnPointerDown(glm::vec2 screen) override;
  void OnPointerUp(glm::vec2 screen) override;
  void OnPointerClick() override;

  GameEvent<> onPointerDown;
  GameEvent<> onPointerUp;
  GameEvent<> onClick;
};

}  // namespace eng
