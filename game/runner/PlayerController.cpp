/*
 * Moves a runner or car along the track: drags become sideways motion, touched triggers change
 * speed, buffs or model, and a race runs until endurance is gone. Update steers while steering is
 * permitted and drains endurance once raceStarted is set. Forward motion belongs to the
 * SplineFollower on the parent, whose speed is set through SetFollowSpeed. The object's own tag,
 * Player or Car, decides which reactions apply; ChangeCar replaces a Player with a new car that
 * carries its own PlayerController. A race ends in RaceFinished, which pays the reward and
 * completes the level.
 */
#include "game/runner/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenService.h"
#include "engine/world/Animator.h"
#include "engine/world/MeshRenderer.h"
#include "engine/world/SplineFollower.h"
#include "game/core/Data.h"
#include "game/core/RunnerGameController.h"
#include "game/juice/EffectPool.h"
#include "game/pistons/MiniGameGateController.h"
#include "game/pistons/PistonMovementManager.h"
#include "game/race/EnemyCarTriggerController.h"
#include "game/runner/GateController.h"
#include "game/runner/MoneyCollectableController.h"
#include "game/runner/ObstacleController.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/LevelSliderController.h"

namespace game {

namespace {

// Maps angles above 180 to their negative equal: 350 becomes -10, so easing toward 0 takes the
// short way round.
float SignedAngle(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

// Takes a pointer to member, so the sound is read only after the game controller is known to
// exist.
void Play(eng::Ref<AudioEvent> RunnerGameController::*sound) {
  if (RunnerGameController* rgc = RunnerGameController::instance.get()) rgc->PlaySound((rgc->*sound).get());
}

}  // namespace

void PlayerController::VisitFields(eng::FieldVisitor& v) {
  v.Field("carLevelController", carLevelController);
  v.Field("playerSpeed", playerSpeed);
  v.Field("platformLimits", platformLimits);
  v.Field("mouseStartPos", mouseStartPos);
  v.Field("rotateBack", rotateBack);
  v.Field("lastTextureIndex", lastTextureIndex);
  v.Field("rotateSpeed", rotateSpeed);
}

void PlayerController::Awake() {
  // The panel counts as closed until its shown event arrives.
  isGamePlayPanelActive = false;
  // Held as members, so a destroyed car is never called through them.
  shownConnection_ = GamePlayPanel::OnGamePlayPanelShown.Subscribe([this] { SetGameplayPanelVariable(); });
  hideConnection_ = GamePlayPanel::OnGamePlayPanelHide.Subscribe([this] { UnsetGameplayPanelVariable(); });
}

void PlayerController::OnEnable() {
  // The event is static and not tied to one car, so a disabled object must drop its connection or
  // it would still react to another's race speed.
  carSpeedConnection_ =
      CarLevelController::OnSetCarSpeed.Subscribe([this](float s) { SetPlayerSpeedRace(s); });
}

void PlayerController::OnDisable() { carSpeedConnection_.Disconnect(); }

void PlayerController::Start() {
  if (platformLimits) {
    // The same 3.5 to either side serves as the fallback in SlideWithSplineFollower when no limits
    // are assigned.
    platformLimits->MaxValue = 3.5f;
    platformLimits->MinValue = -3.5f;
  }
  anim = gameObject()->GetComponent<eng::Animator>();
  isGameStarted = false;
  if (gameObject()->CompareTag("Player")) ChangeGun();
}

void PlayerController::Update() {
  if (HasSteeringPermission()) {
    OnCanShootTrue.Raise();
    SlideWithSplineFollower();
  }
  // Runs after steering, so a release seen this frame starts to straighten the car in the same
  // frame.
  if (rotateBack) RotateBack();
  // The HUD's level slider shows how far along the track the car is.
  if (isGameStarted && follower) LevelSliderController::value = float(follower->GetPercent());
  if (raceStarted) {
    CarLevelController* own = gameObject()->GetComponent<CarLevelController>();
    if (!own) return;
    // The negated test also ends the race on NaN. raceStarted is cleared before RaceFinished so
    // that the reward is not paid again on the next frame.
    if (!(own->endurance > 0)) {
      raceStarted = false;
      RaceFinished();
      return;
    }
    // Drains 2 points a second: an endurance of 20 lasts ten seconds if no crash takes more.
    own->endurance -= 2 * GetEngine().GetTime().deltaTime;
    OnEnduranceDecrease.Raise(own->endurance, own->maxEndurance);
    const double f = follower ? follower->GetPercent() : 0.0;
    // The arrow counts from 0.2 of the track, the same offset that LevelCompletedWithDelay takes
    // off the reward distance.
    OnSetArrowPos.Raise(float(f - 0.2));
  }
}

void PlayerController::BindFollower() {
  // The parent travels along the spline while this object only shifts sideways in the parent's
  // space. Without a parent the earlier binding stays.
  if (eng::GameObject* parent = gameObject()->Parent())
    follower = parent->GetComponent<eng::SplineFollower>();
}

void PlayerController::SetFollowSpeed(float s) {
  // A contact can come before steering first bound the follower.
  if (!follower) BindFollower();
  if (follower) follower->followSpeed = s;
}

void PlayerController::SetPlayerSpeed() { SetFollowSpeed(PlayerSpeedValue()); }

void PlayerController::SetPlayerSpeedRace(float speed2) {
  BindFollower();
  SetFollowSpeed(speed2);
}

void PlayerController::SetPlayerSpeedPitStop(float speed2) {
  BindFollower();
  SetFollowSpeed(speed2);
}

void PlayerController::SetGameplayPanelVariable() {
  isGamePlayPanelActive = true;
  // The finger that opened the screen may still be down: steer from where it is
  // now, not from a stale sample, or the car would jump on the next frame.
  SetMousePos();
}

void PlayerController::UnsetGameplayPanelVariable() { isGamePlayPanelActive = false; }

void PlayerController::SetMousePos() { mouseStartPos = GetEngine().GetInput().MousePosition().x; }

// Pairs with ReleaseFromGate. The hold straightens the car and marks it with heldByGate; the pit
// stop speed, if asked for, lasts until a release with resetSpeed or another speed change.
void PlayerController::CaptureByGate(bool slow) {
  rotateBack = true;
  heldByGate = true;
  if (slow) SetPlayerSpeedPitStop(kPitStopSpeed);
}

void PlayerController::ReleaseFromGate(bool resetSpeed) {
  rotateBack = false;
  if (resetSpeed) {
    // A gate laid over the start line must not take the race speed away.
    if (raceStarted) {
      eng::Log::Error("Car " + gameObject()->Path() +
                      " was released by a makeover gate after the race start; keeping the race speed.");
      // The speed worked out at the race start is still stored here, so it can be put back even if
      // the hold had slowed the car.
      if (CarLevelController* own = gameObject()->GetComponent<CarLevelController>())
        SetFollowSpeed(own->speed);
    } else {
      SetPlayerSpeed();
    }
  }
  // The finger may have moved during the hold: the next drag starts from here.
  SetMousePos();
  heldByGate = false;
}

void PlayerController::SlideWithSplineFollower() {
  // The first permitted steering call is what starts the run. A car made by ChangeCar passes
  // through here as well, with its own flag still unset, and so sets its own follow speed.
  if (!isGameStarted) {
    isGameStarted = true;
    BindFollower();
    SetFollowSpeed(PlayerSpeedValue());
  }
  const eng::Input& input = GetEngine().GetInput();
  const float x = input.MousePosition().x;
  // The press frame only takes a new reference point; moving here would use the sample from the
  // last drag and make the car jump.
  if (input.GetMouseButtonDown()) {
    mouseStartPos = x;
    rotateBack = false;
    return;
  }
  if (input.GetMouseButton()) {
    const float delta = x - mouseStartPos;
    eng::Transform& t = transform();
    glm::vec3 p = t.LocalPosition();
    // A drag of 50 moves the object half a unit. mouseStartPos is renewed every dragged frame, so
    // delta is the motion since the last frame and not since the press.
    p.x += delta / 100;
    const float lo = platformLimits ? platformLimits->MinValue : -3.5f;
    const float hi = platformLimits ? platformLimits->MaxValue : 3.5f;
    if (p.x < lo)
      p.x = lo;
    else if (p.x > hi)
      p.x = hi;
    t.SetLocalPosition(p);
    mouseStartPos = x;
    if (gameObject()->CompareTag("Car")) {
      float yaw = SignedAngle(t.LocalEulerAngles().y);
      // k is the share applied per frame. With rotateSpeed 2 it is 0.2: from a yaw of 5, a nearly
      // still finger eases it to 4, while a delta of 10 turns it to 7.
      const float k = std::clamp(rotateSpeed / 10, 0.0f, 1.0f);
      if (delta > -1 && delta < 1)
        yaw = yaw + (0 - yaw) * k;
      else
        yaw = yaw + delta * k;
      // The yaw is held within 10 degrees to either side, however fast the finger moves; steering
      // also resets the roll to 0.
      ApplyYaw(std::clamp(yaw, -10.0f, 10.0f), 0);
    }
  } else if (input.GetMouseButtonUp() && gameObject()->CompareTag("Car")) {
    // Only sets the flag; Update then eases the yaw back through RotateBack until a new press
    // clears it.
    rotateBack = true;
  }
}

// Spreads one yaw over the whole car: the root turns by it, the body at child 1 leans by the same
// angle about z, and the first two wheels of the fitted tire set get a short turn. The root's
// pitch is kept.
void PlayerController::ApplyYaw(float yaw, float roll) {
  eng::Transform& t = transform();
  const glm::vec3 e = t.LocalEulerAngles();
  t.SetLocalEulerAngles({e.x, yaw, roll});
  if (eng::GameObject* body = gameObject()->GetChild(1))
    body->GetTransform().SetLocalEulerAngles({0, 0, yaw});
  eng::TweenService* tweens = eng::TweenService::Current();
  eng::GameObject* tires = gameObject()->GetChild(0);
  if (!tweens || !tires) return;
  const int level = carLevelController ? carLevelController->tireLevel : 0;
  // A negative level would become a huge index once cast to size_t, hence the lower bound of 0.
  if (eng::GameObject* set = tires->GetChild(size_t(std::max(0, level)))) {
    for (size_t w = 0; w < 2; ++w)
      if (eng::GameObject* wheel = set->GetChild(w))
        tweens->LocalRotate(wheel->GetTransform(), {0, 2 * yaw, 0}, 0.01f)
            .SetRelative()
            .SetEase(eng::Ease::Linear);
  }
}

void PlayerController::RotateBack() {
  // With rotateSpeed 2, a yaw of 350 is read as -10 and goes to -8, then -6.4. It closes in on 0
  // without a stop test, so the flag may stay set while the car drives straight.
  float yaw = SignedAngle(transform().LocalEulerAngles().y);
  yaw = yaw + (0 - yaw) * std::clamp(rotateSpeed / 10, 0.0f, 1.0f);
  // Passes the present roll through, where steering passes 0.
  ApplyYaw(std::clamp(yaw, -10.0f, 10.0f), transform().LocalEulerAngles().z);
}

void PlayerController::ChangeGun() {
  eng::GameObject* holder = gameObject()->Find("#0/#3");
  if (!holder || holder->ChildCount() == 0) return;
  const int power = Data::Prefs().GetInt("Power" + Data::Level, 0);
  // No Power level seeded: keep the default gun rather than showing none.
  if (power < 1) return;
  // The default gun is hidden first, so that power 1, which selects this same child, shows it
  // again.
  holder->GetChild(0)->SetActive(false);
  const size_t count = holder->ChildCount();
  // Power 1 selects child 0. A power beyond the count asks for index 8, cut to the last child:
  // with 12 guns a power of 20 shows child 8, with 5 guns child 4.
  const size_t index = size_t(power) <= count ? size_t(power - 1) : 8;
  if (eng::GameObject* gun = holder->GetChild(std::min(index, count - 1))) gun->SetActive(true);
}

// The tests are separate ifs, not one chain, and their order counts. An Obstacle is handled in two
// places: first the stop with level end or knockback, then the crash sound and endurance loss. A
// race that ends at the row is therefore settled before that loss is taken.
void PlayerController::OnTriggerEnter(eng::Collider* other) {
  eng::GameObject* go = other ? other->gameObject() : nullptr;
  if (!go) return;
  if (go->CompareTag("Collectable")) {
    if (auto* money = go->GetComponent<MoneyCollectableController>()) money->MoneyCollected();
  }
  if (go->CompareTag("PistonCollect")) {
    if (auto* piston = go->GetComponent<PistonMovementManager>()) piston->Movement();
  }
  if (go->CompareTag("Obstacle")) {
    ObstacleController* obstacle = go->GetComponent<ObstacleController>();
    // Stops the follower for both cases. After a knockback SetPlayerSpeed starts it again; at the
    // level end it stays still.
    SetFollowSpeed(0);
    if (anim) anim->SetBool("Run", false);
    if (obstacle && obstacle->IsEndGameObstacle()) {
      obstacle->EndGameOnLevelEnd();
      // A race car that reaches the row has raced furthest: pay its distance
      // now, or leaving the screen before the endurance ran out would lose it.
      if (raceStarted) {
        // The follow speed is already 0, so RaceFinished skips the slowdown and pays at once.
        // Clearing the flag first keeps Update from finishing the same race again.
        raceStarted = false;
        RaceFinished();
      }
      if (GameController* gc = GameController::instance.get()) gc->LevelCompleted();
    } else {
      EffectPool::Play("RamImpact", go->GetTransform().Position() + glm::vec3(0, 0.8f, -0.7f));
      EffectPool::ShakeCamera(0.2f, 0.3f);
      KnockbackPlayer(10, 1, true);
      if (obstacle) obstacle->DecreaseHealth(1);
    }
  }
  if (go->CompareTag("RaceStart")) {
    // Set before the speed changes; from here on ReleaseFromGate keeps the race speed instead of
    // restoring the running speed.
    raceStarted = true;
    // Raises OnSetCarSpeed, which comes back to this object through SetPlayerSpeedRace and reaches
    // the follower.
    if (CarLevelController* own = gameObject()->GetComponent<CarLevelController>()) own->SetPlayerSpeed();
    if (auto* sound = gameObject()->GetComponent<eng::SoundPlayer>()) sound->SetEnabled(true);
    if (eng::GameObject* afterWash = gameObject()->GetChild(6)) afterWash->SetActive(false);
    // Raised last, so that listeners find this car's speed and endurance already set.
    OnRaceStart.Raise();
  }
  if (go->CompareTag("EnemyCar") || go->CompareTag("Obstacle")) {
    Play(&RunnerGameController::carCrashSound);
    // A crash costs a fifth of the starting duration level, not of the current endurance: a level
    // of 10 takes 2 points, as much as one second of racing. Update notices if nothing is left.
    if (CarLevelController* own = gameObject()->GetComponent<CarLevelController>())
      own->endurance -= own->carDefaultEndurance / 5;
    if (auto* rival = go->GetComponent<EnemyCarTriggerController>()) rival->CrashedCar(gameObject());
  }
  if (go->CompareTag("Gate")) {
    if (GateController* gate = go->GetComponent<GateController>()) {
      if (gate->IsDeactivated()) {
        eng::Log::Info("Cannot get the gate buffs because it is deactivated before.");
      } else {
        // The buff is read before the gate closes. Closing it also shuts its neighbours, so only
        // one gate of a group pays out.
        UpgradePlayer(gate->GetGateBuffType(), gate->GetBuffAmount());
        gate->DeactivateGate(true);
      }
    }
  }
  // Only a Player can trade itself for a car; a Car touching the same looks passes through.
  // ActiveGate gives the touched tier, PassiveGate the best unlocked one.
  if (gameObject()->CompareTag("Player")) {
    if (go->CompareTag("ActiveGate"))
      ChangeCar(go, false);
    else if (go->CompareTag("PassiveGate"))
      ChangeCar(go, true);
  }
  // The bands set fixed speeds rather than scaling the present one; OnTriggerExit sets 5 once the
  // band is left.
  if (go->CompareTag("SlowBand")) SetFollowSpeed(3);
  if (go->CompareTag("FastBand")) SetFollowSpeed(7);
  if (go->CompareTag("Foam")) {
    if (eng::GameObject* parent = go->Parent())
      if (auto* a = parent->GetComponent<eng::Animator>()) a->SetEnabled(true);
  }
  if (go->CompareTag("StopFire")) {
    if (eng::GameObject* parent = gameObject()->Parent())
      if (eng::GameObject* fire = parent->GetChild(2)) fire->SetActive(false);
  }
  if (go->CompareTag("RankController") && gameObject()->CompareTag("Car"))
    Play(&RunnerGameController::rankUpSound);
}

void PlayerController::OnTriggerExit(eng::Collider* other) {
  eng::GameObject* go = other ? other->gameObject() : nullptr;
  if (!go) return;
  // The rank event waits until the car has left the trigger, while its sound was already played on
  // entry.
  if (go->CompareTag("RankController") && gameObject()->CompareTag("Car")) OnRankUp.Raise();
  if (go->CompareTag("SlowBand") || go->CompareTag("FastBand")) SetFollowSpeed(5);
}

// Climbs from the touched look to its tier and on to the gate that holds the
// MiniGameGateController. The chooser and its car list are checked before the runner's collider,
// model and shooter are switched off.
void PlayerController::ChangeCar(eng::GameObject* look, bool bestTier) {
  eng::GameObject* tier = look->Parent();
  eng::GameObject* gate = tier ? tier->Parent() : nullptr;
  auto* chooser = gate ? gate->GetComponent<MiniGameGateController>() : nullptr;
  if (!chooser) {
    eng::Log::Error("Car-choice look " + look->Path() +
                    " is not under a MiniGameGateController; no car swap.");
    return;
  }
  // The touched tier, or the best unlocked one through a locked look; the
  // look's own place (locked 0, unlocked 1) or that tier picks the white slot.
  const int tierIndex = bestTier ? chooser->maxCarIndex : int(tier->SiblingIndex());
  const int paintTest = bestTier ? chooser->maxCarIndex : int(look->SiblingIndex());
  // Tier 1 with a band of 2 asks for car 3; a list of only three cars then hands out car 2 and
  // logs the difference.
  const int wanted = tierIndex + MiniGameGateController::CarBand();
  if (chooser->cars.empty()) {
    eng::Log::Error("Car-choice gate " + gate->Path() + " lists no cars; no car swap.");
    return;
  }
  // A short list hands out its best car rather than nothing.
  const int index = std::min(wanted, int(chooser->cars.size()) - 1);
  if (index != wanted)
    eng::Log::Error("Car-choice gate " + gate->Path() + " has no car " + std::to_string(wanted) +
                    "; giving car " + std::to_string(index) + ".");

  // Switched off before the new car appears, so the runner cannot touch a second look while both
  // exist.
  if (auto* box = gameObject()->GetComponent<eng::BoxCollider>()) box->SetEnabled(false);
  if (eng::GameObject* model = gameObject()->GetChild(0)) model->SetActive(false);
  eng::GameObject* rig = gameObject()->Parent();
  if (rig)
    if (eng::GameObject* shooter = rig->GetChild(2)) shooter->SetActive(false);

  const glm::vec3 at = transform().Position() - glm::vec3(0, 0.5f, 0);
  eng::GameObject* car =
      GetEngine().Instantiate(chooser->cars[size_t(index)].name, at, glm::quat(1, 0, 0, 0), rig);
  if (!car) {
    eng::Log::Error("Car template " + chooser->cars[size_t(index)].name + " could not be made; no car swap.");
    return;
  }
  // The camera and the stat display are told only once the new car really exists.
  OnChangeCam.Raise(car);
  OnActivateStatUI.Raise();
  if (eng::GameObject* body = car->GetChild(1))
    if (auto* mesh = body->GetComponent<eng::MeshRenderer>())
      if (eng::Material* m = mesh->GetMaterialInstance(paintTest == 0 ? 0 : 1)) m->color = glm::vec4(1);
  // Hides the look that was handed out. With bestTier that is a whole tier child of the gate, and
  // a maxCarIndex of 0 hides nothing.
  if (!bestTier) {
    look->SetActive(false);
  } else if (chooser->maxCarIndex > 0) {
    if (eng::GameObject* unlocked = gate->GetChild(size_t(chooser->maxCarIndex))) unlocked->SetActive(false);
  }
  // The new car was not there for the panel's shown event, so its steering is opened by hand; that
  // call also takes the current pointer as the drag reference.
  if (auto* next = car->GetComponent<PlayerController>()) {
    next->mouseStartPos = mouseStartPos;
    next->SetGameplayPanelVariable();
  }
  // This object owns the scaling tween, so it is switched off when the tween completes and not
  // right away. Without a tween service there is nothing to wait for.
  eng::GameObject* self = gameObject();
  if (eng::TweenService* tweens = eng::TweenService::Current())
    tweens->Scale(car->GetTransform(), glm::vec3(1), 0.5f)
        .SetEase(eng::Ease::Linear)
        .SetOwner(this)
        .OnComplete([self] { self->SetActive(false); });
  else
    self->SetActive(false);
}

void PlayerController::UpgradePlayer(GateBuffType buffType, float amount) {
  Play(amount > 0 ? &RunnerGameController::positiveGateSound : &RunnerGameController::negativeGateSound);
  // Speed is not handled as a buff here: such a gate plays its sound and is only logged.
  if (buffType == GateBuffType::Power || buffType == GateBuffType::Range ||
      buffType == GateBuffType::FireRate) {
    OnBuffTaken.Raise(buffType, amount);
    ShowGunUpgrade(buffType, amount);
  } else
    eng::Log::Info("No buff type found");
}

void PlayerController::ShowGunUpgrade(GateBuffType buffType, float amount) {
  eng::GameObject* holder = gameObject()->Find("#0/#3");
  if (!holder || holder->ChildCount() == 0) return;
  // More power shows as the next gun model; the shots themselves follow the shooter's figures.
  if (buffType == GateBuffType::Power && amount > 0) {
    // The last active child counts as the shown gun. If child 2 of five is active, child 3
    // replaces it; at the last gun the model stays.
    size_t shown = 0;
    for (size_t i = 0; i < holder->ChildCount(); ++i)
      if (holder->GetChild(i)->ActiveSelf()) shown = i;
    if (shown + 1 < holder->ChildCount()) {
      holder->GetChild(shown)->SetActive(false);
      holder->GetChild(shown + 1)->SetActive(true);
    }
  }
  EffectPool::Play(amount >= 0 ? "GunGlow" : "GunSmoke", holder->GetTransform().Position());
  eng::TweenService* tweens = eng::TweenService::Current();
  if (!tweens) return;
  eng::Transform& t = holder->GetTransform();
  // An earlier pop may still be running if gates follow closely; left alive, it would fight the
  // new one over the scale.
  tweens->KillAll(t);
  // A gain starts the gun enlarged and a loss starts it shrunken; both settle back to 1.
  t.SetLocalScale(glm::vec3(amount >= 0 ? 1.6f : 0.7f));
  tweens->Scale(t, glm::vec3(1), 0.35f).SetEase(eng::Ease::OutBack).SetOwner(this);
}

void PlayerController::KnockbackPlayer(float forceAmount, float time, bool isUsingSpline) {
  eng::TweenService* tweens = eng::TweenService::Current();
  if (isUsingSpline) {
    // The follower must stand still, or its own advance would work against the tween that moves
    // its percent backwards. The completion gives the speed back.
    SetFollowSpeed(0);
    if (!follower) BindFollower();
    if (!follower) return;
    // The force is in hundredths of the track: 10 takes a car from 0.35 to 0.25, but from 0.04
    // only to 0.
    const float p = float(follower->GetPercent());
    if (forceAmount >= 25) {
      eng::Log::Info("Too much force for knockback. Setting it to 25f.");
      forceAmount = 25;
    }
    // Never behind the start of the track.
    const float back = forceAmount / 100 < p ? forceAmount / 100 : p;
    eng::SplineFollower* f = follower;
    if (!tweens) return;
    tweens->To(p, p - back, time, [f](float v) { f->SetPercent(v); }).SetOwner(this).OnComplete([this] {
      SetPlayerSpeed();
      eng::Log::Info("Knockback done.");
    });
  } else if (tweens) {
    // Without the spline the push is a relative move along z, so the sign of forceAmount gives its
    // direction.
    tweens->MoveZ(transform(), forceAmount, time).SetRelative().SetOwner(this).OnComplete([] {
      eng::Log::Info("Knockback done.");
    });
  }
}

void PlayerController::RaceFinished() {
  // Read before the slowdown starts, because the tween overwrites followSpeed.
  const float s = follower ? follower->followSpeed : 0.0f;
  auto done = [this] {
    SetFollowSpeed(0);
    if (auto* sound = gameObject()->GetComponent<eng::SoundPlayer>()) sound->SetEnabled(false);
    if (CarLevelController* own = gameObject()->GetComponent<CarLevelController>()) own->endurance = 0;
    LevelCompletedWithDelay();
  };
  eng::TweenService* tweens = eng::TweenService::Current();
  // A speed of 0 covers both a missing follower and a car already stopped by an obstacle; the
  // tween would have no length then.
  if (!tweens || s <= 0) {
    done();
    return;
  }
  // The slowdown takes a fifth of the speed as its time: 12.5 needs 2.5. The reward is worked out
  // afterwards, so the track covered while rolling out still counts.
  tweens->To(s, 0, s / 5, [this](float v) { SetFollowSpeed(v); }).SetOwner(this).OnComplete(done);
}

void PlayerController::LevelCompletedWithDelay() {
  eng::Store& prefs = Data::Prefs();
  const float total = prefs.GetFloat(Data::TotalCurrency, 0);
  const int income = prefs.GetInt("Income" + Data::Level, 0);
  const double f = follower ? follower->GetPercent() : 0.0;
  // Cut toward zero in double: an Income level near the int limit must not overflow the cut.
  const double reward = std::trunc((income * 0.25 + 1) * ((f - 0.2) * 100));
  // An income of 2 at 0.75 of the track gives 1.5 * 55 = 82.5, paid as 82.
  prefs.SetFloat(Data::TotalCurrency, Data::AddToTotal(total, reward));
  // Saved before the level is reported complete, so the payment is already stored when the game
  // moves on.
  prefs.Save();
  if (GameController* gc = GameController::instance.get()) gc->LevelCompleted();
}

// A press stores the start point and the release compares against it; the result is only logged.
// Because the direction is normalised, the limit of 0.5 means within 30 degrees of an axis, so a
// diagonal near (0.71, 0.71) matches nothing.
void PlayerController::Swipe() {
  const eng::Input& input = GetEngine().GetInput();
  if (input.GetMouseButtonDown()) firstPressPos = input.MousePosition();
  if (!input.GetMouseButtonUp()) return;
  secondPressPos = input.MousePosition();
  const glm::vec2 d = secondPressPos - firstPressPos;
  // A tap without movement has length 0 and cannot be normalised; the zero vector used instead
  // fits none of the four directions.
  currentSwipe = glm::length(d) > 0 ? glm::normalize(d) : glm::vec2(0);
  const glm::vec2 s = currentSwipe;
  if (s.y > 0 && s.x > -0.5f && s.x < 0.5f) eng::Log::Info("up swipe");
  if (s.y < 0 && s.x > -0.5f && s.x < 0.5f) eng::Log::Info("down swipe");
  if (s.x < 0 && s.y > -0.5f && s.y < 0.5f) eng::Log::Info("left swipe");
  if (s.x > 0 && s.y > -0.5f && s.y < 0.5f) eng::Log::Info("right swipe");
}

// Moves the object itself along world z instead of using a follower. A drag of 75 is one unit
// along the object's own right, after which world x is clamped if limits are assigned.
void PlayerController::Slide() {
  const eng::Input& input = GetEngine().GetInput();
  eng::Transform& t = transform();
  glm::vec3 p = t.Position();
  p.z += PlayerSpeedValue() * GetEngine().GetTime().deltaTime;
  t.SetPosition(p);
  const float x = input.MousePosition().x;
  if (input.GetMouseButtonDown()) {
    mouseStartPos = x;
  } else if (input.GetMouseButton()) {
    p = t.Position() + t.Right() * ((x - mouseStartPos) / 75);
    if (platformLimits) p.x = std::clamp(p.x, platformLimits->MinValue, platformLimits->MaxValue);
    t.SetPosition(p);
    mouseStartPos = x;
  }
}

void PlayerController::SlideWithRigidbody() {
  if (!rb) return;
  const eng::Input& input = GetEngine().GetInput();
  // Dividing x on each call lets a sideways push die out, as in 9, 6, 4, while z is pinned to 15
  // and y keeps its value so that falling still works.
  rb->velocity = {rb->velocity.x / 1.5f, rb->velocity.y, 15};
  const float x = input.MousePosition().x;
  if (input.GetMouseButtonDown()) {
    mouseStartPos = x;
  } else if (input.GetMouseButton()) {
    rb->AddForce(glm::vec3(1, 0, 0) * ((x - mouseStartPos) * 5));
    mouseStartPos = x;
  }
}

// Turns instead of sliding: the drag is read as degrees of yaw, and the object walks along its own
// forward direction.
void PlayerController::RotatingRun() {
  const eng::Input& input = GetEngine().GetInput();
  eng::Transform& t = transform();
  const float step = PlayerSpeedValue() * GetEngine().GetTime().deltaTime;
  t.SetPosition(t.Position() + t.Forward() * step);
  const float x = input.MousePosition().x;
  if (input.GetMouseButtonDown()) {
    mouseStartPos = x;
  } else if (input.GetMouseButton()) {
    // fmod keeps the sign, so the two corrections bring the angle between -180 and 180: a drag of
    // 270 becomes -90 and one of -200 becomes 160.
    float w = std::fmod(x - mouseStartPos, 360.0f);
    if (w > 180) w -= 360;
    if (w <= -180) w += 360;
    // rotateSpeed serves as a plain fraction here, not divided by 10 as in the car steering: 0.5
    // turns half the dragged angle.
    const float yaw = t.LocalEulerAngles().y + w * std::clamp(rotateSpeed, 0.0f, 1.0f);
    t.SetLocalEulerAngles({0, yaw, 0});
    mouseStartPos = x;
  }
}

}  // namespace game
