#pragma once
#include <cstdint>

namespace eng {

// Frame clock. Game time is real time times timeScale; unscaled time ignores it.
struct Time {
  float deltaTime = 0;          // this frame, scaled
  float unscaledDeltaTime = 0;  // this frame, real
  float timeScale = 1;
  double time = 0;  // game seconds since the run began
  double unscaledTime = 0;
  float fixedDeltaTime = 0.02f;  // game time per physics step
  uint64_t frameCount = 0;       // frames begun; the first frame is 1
  int targetFrameRate = -1;      // -1: as fast as the platform allows
  bool inFixedStep = false;
};

}  // namespace eng
