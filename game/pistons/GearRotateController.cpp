/*
 * Tumbles its object with an endless tween that starts in OnEnable and ends in OnDisable.
 */
#include "game/pistons/GearRotateController.h"

#include "engine/scene/Transform.h"

namespace game {

void GearRotateController::OnEnable() {
  eng::TweenService* tweens = eng::TweenService::Current();
  if (!tweens) return;
  spin = tweens->LocalRotate(transform(), {360, 360, 0}, 1, eng::RotateMode::FastBeyond360)
             .SetEase(eng::Ease::Linear)
             .SetLoops(-1, eng::LoopType::Incremental)
             .SetOwner(this);
}

void GearRotateController::OnDisable() {
  // The tween is killed before the reset so that it cannot turn the gear again afterwards.
  spin.Kill();
  transform().SetLocalEulerAngles({0, 0, 0});
}

}  // namespace game
