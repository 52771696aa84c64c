/*
 * Every frame, drops the wheel's running tweens and starts two new relative ones, a fixed roll
 * about x and a turn about y chosen by the arrow keys.
 */
#include "game/runner/WheelRotation.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenService.h"

namespace game {

void WheelRotation::Update() {
  const eng::Input& input = GetEngine().GetInput();
  // Left is tested first, so it wins when both keys are held.
  const float y = input.GetKey(eng::Input::Key::Left)    ? -20.0f
                  : input.GetKey(eng::Input::Key::Right) ? 20.0f
                                                         : 0.0f;
  StartRotation(y);
}

void WheelRotation::StartRotation(float yRotation) {
  eng::TweenService* tweens = eng::TweenService::Current();
  if (!tweens) return;
  // Update calls this each frame; without the kill, the relative 0.2 second tweens would pile up
  // and add together.
  tweens->KillAll(transform());
  tweens->LocalRotate(transform(), {20, 0, 0}, 0.2f).SetRelative().SetEase(eng::Ease::Linear).SetOwner(this);
  tweens->LocalRotate(transform(), {0, yRotation, 0}, 0.2f)
      .SetRelative()
      .SetEase(eng::Ease::Linear)
      .SetOwner(this);
}

}  // namespace game
