#pragma once
#include <glm/glm.hpp>

namespace eng {
class Engine;
}

namespace game {

// The autoplay bot's arcade idle half: holds the idle joystick toward the zone
// worth standing in (a producer of something a building still needs while
// there is room, else the building that needs what is carried) and lets go
// there, so the zone's ring runs down and it works.
class IdleAutoPilot {
 public:
  // One frame of play on the gameplay screen; nothing without an idle character.
  void Tick(eng::Engine& engine);
  // Lifts the finger, if down.
  void Release(eng::Engine& engine);

 private:
  bool held_ = false;
  glm::vec2 pointer_{0.0f};
};

}  // namespace game
