#pragma once
#include "engine/scene/Component.h"

namespace game {

// The level progress slider of the gameplay screen.
class LevelSliderController : public eng::Component {
 public:
  ENG_TYPE(LevelSliderController)
  static inline float value = 0;
  static inline float maxValue = 1;
};

}  // namespace game
