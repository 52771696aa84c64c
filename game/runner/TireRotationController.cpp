/*
 * Starts an endless relative spin about x on enable and kills the transform's tweens on disable.
 * Timing is speed-based, so the duration argument is a speed: 360 degrees at 360 take one second.
 */
#include "game/runner/TireRotationController.h"

#include "engine/tween/TweenService.h"

namespace game {

void TireRotationController::OnEnable() {
  eng::TweenService* tweens = eng::TweenService::Current();
  if (!tweens || rotation == 0) return;
  tweens->LocalRotate(transform(), {rotation, 0, 0}, rotation, eng::RotateMode::FastBeyond360)
      .SetRelative()
      .SetSpeedBased()
      .SetEase(eng::Ease::Linear)
      .SetLoops(-1, eng::LoopType::Incremental)
      .SetOwner(this);
}

void TireRotationController::OnDisable() {
  if (eng::TweenService* tweens = eng::TweenService::Current()) tweens->KillAll(transform());
}

}  // namespace game
