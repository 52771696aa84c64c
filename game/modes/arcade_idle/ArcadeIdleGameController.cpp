/*
 * Publishes the level's controller as a static instance, checks the level's content at the start,
 * and completes the level once no building target needs anything. Awake and Start both run the
 * base version first and then stop if this controller is a duplicate, so a duplicate neither
 * replaces the instance nor reports content.
 */
#include "game/modes/arcade_idle/ArcadeIdleGameController.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/modes/arcade_idle/GenerateZoneController.h"

namespace game {

void ArcadeIdleGameController::VisitFields(eng::FieldVisitor& v) {
  GameController::VisitFields(v);
  v.Field("buildingTargets", buildingTargets);
  v.Field("resourceCollectTime", resourceCollectTime);
  v.Field("resourceCreationTime", resourceCreationTime);
  v.Field("zoneFillSpeed", zoneFillSpeed);
  v.Field("collectAudio", collectAudio);
  v.Field("dropAudio", dropAudio);
}

void ArcadeIdleGameController::Awake() {
  GameController::Awake();
  if (IsDuplicate()) return;
  instance = this;
}

void ArcadeIdleGameController::Start() {
  GameController::Start();
  if (IsDuplicate()) return;
  const std::string self = gameObject()->Path();
  for (auto& target : buildingTargets)
    if (target && !target->GetComponent<GenerateZoneController>())
      eng::Log::Error("ArcadeIdleGameController on " + self + ": building target " + target->Path() +
                      " has no GenerateZoneController; it counts as needing nothing.");
  // The negated comparison also catches NaN, which a test for zoneFillSpeed <= 0 would let
  // through.
  if (!(zoneFillSpeed > 0))
    eng::Log::Error("ArcadeIdleGameController on " + self +
                    ": zoneFillSpeed is not above 0; zone rings run down at once.");
}

bool ArcadeIdleGameController::CheckBuildings() {
  for (auto& target : buildingTargets) {
    const GenerateZoneController* zone = target ? target->GetComponent<GenerateZoneController>() : nullptr;
    // One zone in need ends the scan. Empty targets and those without a zone count as done, so an
    // empty list completes the level on the first call.
    if (zone && zone->CheckNeeds()) return false;
  }
  LevelCompleted();
  return true;
}

void ArcadeIdleGameController::Play(AudioEvent* sound, eng::Component* host) {
  if (sound && audioSource) sound->Play(audioSource.get(), host);
}

}  // namespace game
