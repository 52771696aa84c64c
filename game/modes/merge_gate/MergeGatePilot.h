#pragma once
#include <glm/glm.hpp>

namespace eng {
class Engine;
}

namespace game {

// A simple bot that plays the merge gate level as a finger would: presses the
// start area, buys gates while the button lets it, drags equal gates onto each
// other (the newest onto the oldest, or onto the one out on a lane) and a gate
// of version three or more onto a free lane. Call Tick once per frame before Engine::Step.
class MergeGatePilot {
 public:
  void Tick(eng::Engine& engine);

 private:
  // The next move, or a pause when there is none.
  void Plan(eng::Engine& engine);
  void Move(glm::vec2 from, glm::vec2 to, int frames);

  int wait_ = 0;        // frames before the next move
  int moveFrame_ = -1;  // frame of the running press or drag; -1: none
  int moveFrames_ = 0;  // frames from down to up
  glm::vec2 from_{0}, to_{0};
};

}  // namespace game
