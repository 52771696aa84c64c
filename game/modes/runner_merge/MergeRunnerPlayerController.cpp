/*
 * Runs the runner merge character from the start of the run to the crash. The gameplay panel's
 * events switch one flag, the manager's slideActive is the other, and Update slides only while
 * both are set. The first sliding frame also starts the run: it binds the parent's follower, sets
 * its speed and turns on the animation. Later frames turn pointer travel into a sideways move,
 * while trigger contacts collect money or end the level.
 */
#include "game/modes/runner_merge/MergeRunnerPlayerController.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/world/Animator.h"
#include "engine/world/SplineFollower.h"
#include "game/core/GameController.h"
#include "game/modes/runner_merge/RunnerMergeGameManager.h"
#include "game/modes/runner_merge/RunnerMergeGateController.h"
#include "game/runner/MoneyCollectableController.h"
#include "game/runner/ObstacleController.h"
#include "game/screens/GamePlayPanel.h"

namespace game {

void MergeRunnerPlayerController::VisitFields(eng::FieldVisitor& v) {
  v.Field("playerSpeed", playerSpeed);
  v.Field("platformLimits", platformLimits);
  v.Field("mouseStartPos", mouseStartPos);
  v.Field("rotateSpeed", rotateSpeed);
}

void MergeRunnerPlayerController::Awake() {
  isGamePlayPanelActive = false;
  shownConnection_ = GamePlayPanel::OnGamePlayPanelShown.Subscribe([this] { SetGameplayPanelVariable(); });
  hideConnection_ = GamePlayPanel::OnGamePlayPanelHide.Subscribe([this] { UnsetGameplayPanelVariable(); });
}

void MergeRunnerPlayerController::Start() {
  anim = gameObject()->GetComponent<eng::Animator>();
  isGameStarted = false;
  skinConnection_ = RunnerMergeGateController::ResetSkin.Subscribe(
      [this](RunnerMergeGateController::ObjectTypes t) { ResetCharacterSkin(int(t)); });
}

void MergeRunnerPlayerController::OnDisable() { skinConnection_.Disconnect(); }

void MergeRunnerPlayerController::Update() {
  const RunnerMergeGameManager* manager = RunnerMergeGameManager::instance.get();
  if (isGamePlayPanelActive && manager && manager->slideActive) SlideWithSplineFollower();
}

void MergeRunnerPlayerController::BindFollower() {
  if (eng::GameObject* parent = gameObject()->Parent())
    follower = parent->GetComponent<eng::SplineFollower>();
}

void MergeRunnerPlayerController::SetFollowSpeed(float s) {
  // An obstacle can be touched before the run bound the follower.
  if (!follower) BindFollower();
  // Without a parent, or without a follower on it, the speed is dropped silently; the next call
  // tries to bind again.
  if (follower) follower->followSpeed = s;
}

void MergeRunnerPlayerController::SetPlayerSpeed() {
  // With no speed asset the follower gets 0, so the character stays in place.
  SetFollowSpeed(playerSpeed ? playerSpeed->Value : 0.0f);
}

void MergeRunnerPlayerController::SetGameplayPanelVariable() {
  isGamePlayPanelActive = true;
  // A finger still down from the tap that opened the screen must not jump the character.
  mouseStartPos = GetEngine().GetInput().MousePosition().x;
}

void MergeRunnerPlayerController::UnsetGameplayPanelVariable() { isGamePlayPanelActive = false; }

void MergeRunnerPlayerController::ResetCharacterSkin(int /*newType*/) {}

void MergeRunnerPlayerController::SlideWithSplineFollower() {
  const eng::Input& input = GetEngine().GetInput();
  const float x = input.MousePosition().x;
  // Runs once, on the first frame that passes both of Update's conditions, because only then is
  // the run really under way.
  if (!isGameStarted) {
    isGameStarted = true;
    BindFollower();
    SetPlayerSpeed();
    if (anim) anim->SetBool("Run", true);
    // The press on the start button is not a drag.
    mouseStartPos = x;
  }
  // The frame of a new press only sets the anchor. Without this, the distance from where the last
  // drag ended would be added as one jump.
  if (input.GetMouseButtonDown()) {
    mouseStartPos = x;
    return;
  }
  if (!input.GetMouseButton()) return;
  eng::Transform& t = transform();
  // A hundred units of pointer travel make one unit of local x: a drag from 300 to 350 moves the
  // character by 0.5.
  glm::vec3 p = t.LocalPosition() + glm::vec3((x - mouseStartPos) / 100, 0, 0);
  // The asset's own limits: this character does not overwrite them.
  if (platformLimits) {
    if (p.x < platformLimits->MinValue)
      p.x = platformLimits->MinValue;
    else if (p.x > platformLimits->MaxValue)
      p.x = platformLimits->MaxValue;
  }
  t.SetLocalPosition(p);
  // The anchor follows the pointer on each held frame, so only the travel since the last one
  // counts. It also moves while the character is held at a limit, so dragging back takes effect at
  // once.
  mouseStartPos = x;
}

void MergeRunnerPlayerController::OnTriggerEnter(eng::Collider* other) {
  eng::GameObject* go = other ? other->gameObject() : nullptr;
  if (!go) return;
  if (go->CompareTag("Collectable")) {
    if (auto* money = go->GetComponent<MoneyCollectableController>()) money->MoneyCollected();
  }
  // The crash flag guards this branch alone; the money branch above does not look at it.
  if (go->CompareTag("Obstacle") && !crashed_) {
    crashed_ = true;
    SetFollowSpeed(0);
    if (anim) anim->SetBool("Run", false);
    if (auto* obstacle = go->GetComponent<ObstacleController>()) obstacle->PlayerCrashed();
    if (GameController* gc = GameController::instance.get()) gc->GameOver();
  }
}

}  // namespace game
