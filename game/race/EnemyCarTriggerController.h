#pragma once
#include "engine/scene/Component.h"

namespace game {

// A rival's reactions: shrinking away when the player crashes into it, and
// the money it earns the player at a money trigger.
class EnemyCarTriggerController : public eng::Component {
 public:
  ENG_TYPE(EnemyCarTriggerController)
  void OnTriggerEnter(eng::Collider* other) override;

  // The car that hit us; not needed.
  void CrashedCar(eng::GameObject* carTransform);

  static constexpr float kShrinkScale = 0.01f;
  static constexpr float kShrinkTime = 0.25f;
  // The view's tremble at a crash: world units, seconds.
  static constexpr float kShakeAmplitude = 0.35f;
  static constexpr float kShakeTime = 0.4f;

 private:
  bool crashed_ = false;
};

}  // namespace game
