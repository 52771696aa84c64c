#pragma once
#include <array>
#include <glm/glm.hpp>
#include <string_view>

namespace eng {

// The primary pointer and keys as the game reads them. Platform back ends and
// the script runner queue raw events; Sample() turns them into this frame's
// state at the start of the frame, so a script replays identically anywhere.
class Input {
 public:
  enum class Key { Left, Right, Up, Down, Count };

  // Raw events, applied at the next Sample().
  void QueuePointerDown(glm::vec2 pos);
  void QueuePointerMove(glm::vec2 pos);
  void QueuePointerUp(glm::vec2 pos);
  void QueueScroll(float amount) { pendingScroll_ += amount; }
  void SetKey(Key k, bool down) { keys_[size_t(k)] = down; }

  void Sample();

  // Went down this frame / is held / went up this frame.
  [[nodiscard]] bool GetMouseButtonDown() const { return down_; }
  [[nodiscard]] bool GetMouseButton() const { return held_; }
  [[nodiscard]] bool GetMouseButtonUp() const { return up_; }
  // Pixels, origin bottom left.
  [[nodiscard]] glm::vec2 MousePosition() const { return position_; }
  // "Mouse X", "Mouse Y": pointer movement this frame (pixels / 10, so a
  // typical drag gives single-digit values); "Mouse ScrollWheel". 0 otherwise.
  [[nodiscard]] float GetAxis(std::string_view name) const;
  [[nodiscard]] bool GetKey(Key k) const { return keys_[size_t(k)]; }

  bool multiTouchEnabled = true;
  glm::vec2 screenSize{720, 1280};

 private:
  bool pendingDown_ = false, pendingUp_ = false, pendingHeld_ = false;
  glm::vec2 pendingPos_{0};
  float pendingScroll_ = 0;
  bool down_ = false, held_ = false, up_ = false;
  glm::vec2 position_{0}, lastPosition_{0}, delta_{0};
  float scroll_ = 0;
  std::array<bool, size_t(Key::Count)> keys_{};
};

}  // namespace eng
