/*
 * Carries a piston to the gear machine in three chained steps: Movement slides it sideways into
 * the lane, RunToTarget moves it along z, and Deliver hands over currentLevel and destroys the
 * object. The target comes in separately through OnTargetHere and is first needed when the run
 * starts. Each step is started by the completion of the tween before it. Without a tween service
 * the position is set directly and the next step called at once.
 */
#include "game/pistons/PistonMovementManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenService.h"
#include "game/pistons/MiniGameLevelController.h"
#include "game/pistons/PistonEvolveController.h"
#include "game/pistons/PistonTargetManager.h"

namespace game {

namespace {
constexpr float kLaneX = -6;
constexpr float kSlideTime = 0.5f;
constexpr float kRunSpeed = 10;
}  // namespace

void PistonMovementManager::OnEnable() {
  targetConnection =
      PistonTargetManager::OnTargetHere.Subscribe([this](eng::Transform* t) { TargetDetected(t); });
}

void PistonMovementManager::OnDisable() { targetConnection.Disconnect(); }

void PistonMovementManager::TargetDetected(eng::Transform* detectedTarget) {
  target = detectedTarget ? detectedTarget->Owner() : nullptr;
}

void PistonMovementManager::Movement() {
  // The last gear and the car's touch can both send the piston off.
  if (isMoving) return;
  // Set before any tween starts and never cleared, because the trip ends with the object's
  // destruction.
  isMoving = true;
  eng::TweenService* tweens = eng::TweenService::Current();
  if (!tweens) {
    glm::vec3 p = transform().Position();
    transform().SetPosition({kLaneX, p.y, p.z});
    RunToTarget();
    return;
  }
  tweens->MoveX(transform(), kLaneX, kSlideTime).SetEase(eng::Ease::Linear).SetOwner(this).OnComplete([this] {
    RunToTarget();
  });
}

void PistonMovementManager::RunToTarget() {
  if (!target) {
    eng::Log::Error("Piston " + gameObject()->Path() +
                    " has no gear machine to run to; it leaves without delivering its power.");
    GetEngine().Destroy(gameObject());
    return;
  }
  // The machine's z is read once here, so the run does not follow a machine that moves later.
  const float z = target->GetTransform().Position().z;
  eng::TweenService* tweens = eng::TweenService::Current();
  if (!tweens) {
    glm::vec3 p = transform().Position();
    transform().SetPosition({p.x, p.y, z});
    Deliver();
    return;
  }
  // Speed-based, so kRunSpeed is a rate and not a duration: a distance of 30 takes 3 seconds.
  tweens->MoveZ(transform(), z, kRunSpeed)
      .SetSpeedBased()
      .SetEase(eng::Ease::Linear)
      .SetOwner(this)
      .OnComplete([this] { Deliver(); });
}

void PistonMovementManager::Deliver() {
  // Looked up afresh because the machine may have gone during the run. Whatever is missing, the
  // piston is still destroyed at the end.
  auto* machine = target ? target->GetComponent<MiniGameLevelController>() : nullptr;
  eng::GameObject* evolveObject = gameObject()->GetChild(0);
  auto* evolve = evolveObject ? evolveObject->GetComponent<PistonEvolveController>() : nullptr;
  if (!machine)
    eng::Log::Error("Piston " + gameObject()->Path() +
                    " has no gear machine to run to; it leaves without delivering its power.");
  else if (!evolve)
    eng::Log::Error("Piston " + gameObject()->Path() +
                    " has no PistonEvolveController on child 0; nothing to deliver.");
  else
    machine->AddGearLevel(evolve->currentLevel);
  GetEngine().Destroy(gameObject());
}

}  // namespace game
