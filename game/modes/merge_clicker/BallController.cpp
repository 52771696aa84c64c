/*
 * Gives a ball its level's look and keeps it bouncing on one slot. The controller calls
 * BallCreated first, which stores the slot in movementStartPos, and then StartBallMovement, which
 * jumps back to that stored point on every loop. Each finished loop raises OnBounceEnded, from
 * which BallIncome earns. The stored slot also tells the controller which slot the ball owns, even
 * while the ball itself is somewhere else.
 */
#include "game/modes/merge_clicker/BallController.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace game {

void BallController::VisitFields(eng::FieldVisitor& v) {
  v.Field("ballLevel", ballLevel);
  v.Field("ballLevelText", ballLevelText);
  v.Field("ballMaterials", ballMaterials);
}

void BallController::Awake() {
  // The model may sit on a child, so the label need not share its scale.
  renderer_ = eng::Ref<eng::MeshRenderer>(gameObject()->GetComponentInChildren<eng::MeshRenderer>(true));
}

std::string_view BallController::LevelName(BallLevels level) {
  const int i = int(level);
  return i >= 0 && i < kLevelCount ? eng::EnumTraits<BallLevels>::names[i] : std::string_view("?");
}

void BallController::BallCreated(glm::vec3 creationPos, BallLevels level) {
  ballLevel = level;
  const size_t i = size_t(level);
  // The cast makes a negative level a huge index, so this one test covers both ends of the range.
  if (i >= ballMaterials.size() || !ballMaterials[i]) {
    eng::Log::Error("Ball " + gameObject()->Path() + ": ballMaterials has no material for level " +
                    std::string(LevelName(level)) + " (" + std::to_string(ballMaterials.size()) +
                    " listed); it keeps its material");
  } else if (!renderer_) {
    eng::Log::Error("Ball " + gameObject()->Path() + " has no MeshRenderer; its level does not show");
  } else {
    renderer_->SetMaterial(0, ballMaterials[i].get());
  }
  if (ballLevelText) ballLevelText->text = std::string(LevelName(level));
  // This is the slot and not where the ball is now: a merged ball is made at the merge point but
  // gets its slot here.
  movementStartPos = creationPos;
}

void BallController::StartBallMovement(float speed) {
  // Ends a bounce that is still running, so two endless jumps never move the same transform.
  StopBallMovement();
  auto* tweens = eng::TweenService::Current();
  if (!tweens) return;
  // The tween dies with this ball, so `this` in the callback never dangles.
  ballMovement = tweens->Jump(transform(), movementStartPos, 2, 1, speed)
                     .SetLoops(-1, eng::LoopType::Restart)
                     .SetOwner(this)
                     .OnStepComplete([this] { OnBounceEnded.Raise(*this); });
}

void BallController::StopBallMovement() {
  // Kill ends the endless loop, and the empty handle then shows that no bounce is running.
  ballMovement.Kill();
  ballMovement = {};
}

void BallController::DestroyBall() { GetEngine().Destroy(gameObject()); }

}  // namespace game
