#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "game/core/ClampVariable.h"
#include "game/core/FloatVariable.h"

namespace eng {
class Animator;
class SplineFollower;
}  // namespace eng

namespace game {

// The runner merge character: once the run is started and while the
// gameplay screen is up it rides its parent's follower and slides under the
// drag within the platform limits; it collects money and the first obstacle
// it meets ends the level.
class MergeRunnerPlayerController : public eng::Component {
 public:
  ENG_TYPE(MergeRunnerPlayerController)
  void VisitFields(eng::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void Update() override;
  void OnTriggerEnter(eng::Collider* other) override;

  void SetPlayerSpeed();
  void SetGameplayPanelVariable();
  void UnsetGameplayPanelVariable();
  // The look does not follow the equipped objects in this mode.
  void ResetCharacterSkin(int newType);

  [[nodiscard]] bool IsGameStarted() const { return isGameStarted; }
  [[nodiscard]] bool HasCrashed() const { return crashed_; }

  eng::Ref<FloatVariable> playerSpeed;
  eng::Ref<ClampVariable> platformLimits;
  float mouseStartPos = 0;
  float rotateSpeed = 5;

 private:
  void SlideWithSplineFollower();
  void BindFollower();
  void SetFollowSpeed(float s);

  bool isGameStarted = false;
  bool isGamePlayPanelActive = false;
  // Two obstacles in one physics step must fail the level once.
  bool crashed_ = false;
  eng::SplineFollower* follower = nullptr;
  eng::Animator* anim = nullptr;
  eng::Connection shownConnection_, hideConnection_, skinConnection_;
};

}  // namespace game
