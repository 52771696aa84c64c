/*
 * Pointer events gather in pending fields, presses and releases latched and the last position
 * winning, until Sample() publishes them as one frame's state.
 */
#include "engine/core/Input.h"

namespace eng {

void Input::QueuePointerDown(glm::vec2 pos) {
  pendingDown_ = true;
  pendingHeld_ = true;
  pendingPos_ = pos;
}
void Input::QueuePointerMove(glm::vec2 pos) { pendingPos_ = pos; }
void Input::QueuePointerUp(glm::vec2 pos) {
  pendingUp_ = true;
  pendingHeld_ = false;
  pendingPos_ = pos;
}

void Input::Sample() {
  down_ = pendingDown_;
  up_ = pendingUp_;
  // A press and release inside one frame still reads as held for that frame.
  held_ = pendingHeld_ || pendingDown_;
  lastPosition_ = position_;
  position_ = pendingPos_;
  // A press yields no movement: a touch at x 600 after one at 100 reads 0, not 500.
  delta_ = down_ ? glm::vec2(0) : position_ - lastPosition_;
  scroll_ = pendingScroll_;
  // pendingHeld_ is kept, so a hold lasts across frames without new events.
  pendingDown_ = pendingUp_ = false;
  pendingScroll_ = 0;
}

float Input::GetAxis(std::string_view name) const {
  if (name == "Mouse X") return delta_.x / 10.0f;
  if (name == "Mouse Y") return delta_.y / 10.0f;
  if (name == "Mouse ScrollWheel") return scroll_;
  return 0.0f;
}

}  // namespace eng
