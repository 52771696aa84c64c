#pragma once
#include "engine/core/GameEvent.h"
#include "engine/scene/Component.h"

namespace game {

// Empties its image with the car's endurance.
class EnduranceBarController : public eng::Component {
 public:
  ENG_TYPE(EnduranceBarController)
  void OnEnable() override;
  void OnDisable() override;

  void ChangeFillAmount(float endurance, float maxEndurance);

 private:
  eng::Connection enduranceConnection_;
  bool reportedNoImage_ = false;
};

}  // namespace game
