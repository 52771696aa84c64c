/*
 * Holds a zone's work back until its ring has run down. Entering starts a tween from the ring's
 * present angle to 0, and its completion starts the derived class's BehaviourCoroutine. Leaving
 * ends both and refills the ring. isZoneEnabled is the flag those routines loop on.
 */
#include "game/modes/arcade_idle/ZoneController.h"

#include "engine/scene/GameObject.h"
#include "game/modes/arcade_idle/ArcadeIdleGameController.h"

namespace game {

void ZoneController::VisitFields(eng::FieldVisitor& v) { v.Field("zoneSpriteRenderer", zoneSpriteRenderer); }

float ZoneController::Ring() const {
  const eng::Material* m = zoneSpriteRenderer ? zoneSpriteRenderer->material.get() : nullptr;
  return m ? m->GetFloat("_Arc1", kFullRing) : kFullRing;
}

void ZoneController::SetRing(float angle) {
  if (eng::Material* m = zoneSpriteRenderer ? zoneSpriteRenderer->GetMaterialInstance() : nullptr)
    m->SetFloat("_Arc1", angle);
}

void ZoneController::TriggerEnterWithPlayer(eng::Component* monoBehaviour) {
  detectedPlayer = monoBehaviour ? monoBehaviour->gameObject() : nullptr;
  player_ = monoBehaviour;
  isZoneEnabled = true;
  // Ends a countdown still running from an earlier entry, so that two cannot both start the
  // behaviour.
  gateTween.Kill();
  const float speed =
      ArcadeIdleGameController::instance ? ArcadeIdleGameController::instance->zoneFillSpeed : 0;
  eng::TweenService* tweens = eng::TweenService::Current();
  // A speed-based tween at speed 0 never arrives: such a ring empties at once
  // (the controller reports the speed).
  if (!(speed > 0) || !tweens) {
    SetRing(0);
    StartBehaviour();
    return;
  }
  // Speed-based, so the time depends on the angle left: 180 at a speed of 90 takes 2 seconds.
  gateTween = tweens->To(Ring(), 0, speed, [this](float v) { SetRing(v > 0 ? v : 0); })
                  .SetSpeedBased()
                  .SetEase(eng::Ease::Linear)
                  .SetOwner(this)
                  .OnComplete([this] { StartBehaviour(); });
}

void ZoneController::TriggerExitWithPlayer() {
  detectedPlayer = nullptr;
  player_ = nullptr;
  isZoneEnabled = false;
  gateTween.Kill();
  gateTween = {};
  // Stops the routine even in the middle of a wait, so no further item changes hands.
  if (gateCoroutine) StopRoutine(gateCoroutine);
  gateCoroutine = 0;
  SetRing(kFullRing);
}

void ZoneController::StartBehaviour() { gateCoroutine = StartRoutine(BehaviourCoroutine(player_.get())); }

}  // namespace game
