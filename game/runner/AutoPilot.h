#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "game/modes/arcade_idle/IdleAutoPilot.h"

namespace eng {
class Engine;
}

namespace game {

// A simple bot that plays the car runner as a finger would: presses the start
// area, drags toward good gates and around obstacles, and moves on from the
// level-completed screen; arcade idle levels it leaves to IdleAutoPilot. Call
// Tick once per frame before Engine::Step.
class AutoPilot {
 public:
  void Tick(eng::Engine& engine);
  // Lateral position the bot steers for, in the car's local x.
  [[nodiscard]] float TargetX() const { return targetX_; }

 private:
  void Release(eng::Engine& engine);
  void Steer(eng::Engine& engine);
  [[nodiscard]] float ChooseLane(eng::Engine& engine, glm::vec3 car) const;

  std::string scene_;
  std::string_view screen_;
  int screenFrames_ = 0;
  bool held_ = false;
  bool pressedStart_ = false;
  bool sentNext_ = false;
  glm::vec2 pointer_{360, 400};
  float targetX_ = 0;
  IdleAutoPilot idle_;  // plays the arcade idle levels
};

}  // namespace game
