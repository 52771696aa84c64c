#pragma once
#include <glm/glm.hpp>

#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "game/core/ClampVariable.h"
#include "game/core/FloatVariable.h"
#include "game/runner/CarLevelController.h"
#include "game/runner/GateBuffType.h"
#include "game/screens/RaceHudEvents.h"

namespace eng {
class Animator;
class Rigidbody;
class SplineFollower;
}  // namespace eng

namespace game {

// Drives the player's vehicle: sets the follower's speed, slides the car
// within the platform limits under the drag, tilts a race car, and reacts to
// what the car touches on the track.
class PlayerController : public eng::Component {
 public:
  ENG_TYPE(PlayerController)
  void VisitFields(eng::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(eng::Collider* other) override;
  void OnTriggerExit(eng::Collider* other) override;

  void SetPlayerSpeed();
  void SetPlayerSpeedRace(float speed2);
  void SetPlayerSpeedPitStop(float speed2);
  void SetGameplayPanelVariable();
  void UnsetGameplayPanelVariable();
  void SetMousePos();
  // A makeover gate takes the car: it eases straight and ignores drags until
  // ReleaseFromGate; slow: it rolls at the pit-stop speed meanwhile.
  void CaptureByGate(bool slow);
  // Gives the car back; resetSpeed: a slowed car returns to PlayerSpeed.
  void ReleaseFromGate(bool resetSpeed);
  void Swipe();
  void SlideWithRigidbody();
  void Slide();
  void RotatingRun();

  // The gameplay screen is up and no gate holds the car.
  [[nodiscard]] bool HasSteeringPermission() const { return isGamePlayPanelActive && !heldByGate; }
  [[nodiscard]] bool IsHeldByGate() const { return heldByGate; }
  [[nodiscard]] bool IsRaceStarted() const { return raceStarted; }
  [[nodiscard]] eng::SplineFollower* Follower() const { return follower; }

  static inline eng::GameEvent<> OnCanShootTrue;
  static inline eng::GameEvent<> OnRankUp;
  static inline auto& OnActivateStatUI = RaceHudEvents::OnActivateStatUI;
  static inline eng::GameEvent<GateBuffType, float> OnBuffTaken;
  static inline eng::GameEvent<float, float> OnEnduranceDecrease;
  static inline auto& OnRaceStart = RaceHudEvents::OnRaceStart;
  static inline auto& OnSetArrowPos = RaceHudEvents::OnSetArrowPos;
  static inline eng::GameEvent<eng::GameObject*> OnChangeCam;

  static constexpr float kPitStopSpeed = 3.2f;

  eng::Ref<CarLevelController> carLevelController;
  eng::Ref<FloatVariable> playerSpeed;
  eng::Ref<ClampVariable> platformLimits;
  float mouseStartPos = 0;
  bool rotateBack = false;
  int lastTextureIndex = -1;
  float rotateSpeed = 5;
  glm::vec2 firstPressPos{0}, secondPressPos{0}, currentSwipe{0};
  eng::Rigidbody* rb = nullptr;

 private:
  void SlideWithSplineFollower();
  void RotateBack();
  void ChangeGun();
  void ApplyYaw(float yaw, float roll);
  void BindFollower();
  void SetFollowSpeed(float s);
  void RaceFinished();
  void LevelCompletedWithDelay();
  void UpgradePlayer(GateBuffType buffType, float amount);
  // The gun's answer to a taken gate: a punch, a glow, and the next model for more power.
  void ShowGunUpgrade(GateBuffType buffType, float amount);
  void KnockbackPlayer(float forceAmount, float time, bool isUsingSpline);
  // The swap for a race car at a car-choice look; bestTier is the locked
  // look's rule (the best tier unlocked so far).
  void ChangeCar(eng::GameObject* look, bool bestTier);
  [[nodiscard]] float PlayerSpeedValue() const { return playerSpeed ? playerSpeed->Value : 0.0f; }

  bool isGameStarted = false;
  bool isGamePlayPanelActive = false;
  // Set by a makeover gate while it works on the car; kept apart from the
  // screen flag, so a pause screen closing mid-hold does not steer.
  bool heldByGate = false;
  bool raceStarted = false;
  eng::SplineFollower* follower = nullptr;
  eng::Animator* anim = nullptr;
  eng::Connection shownConnection_, hideConnection_, carSpeedConnection_;
};

}  // namespace game
