/*
 * Fires projectiles on a timer. While enabled it listens to PlayerController for leave to shoot
 * and for gate buffs; Start finds the pool beside it and applies saved upgrades to the scene's
 * stats. Update counts up to the interval, then Shoot takes a projectile, launches it and kicks
 * the muzzle's parent. Buffs change the stats that the next shot reads, not projectiles already in
 * flight. Once given, leave to shoot is not taken back here.
 */
#include "game/shooter/Shooter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/Data.h"
#include "game/runner/PlayerController.h"
#include "game/shooter/ThrowablePoolManager.h"

namespace game {

void Shooter::VisitFields(eng::FieldVisitor& v) {
  v.Field("fireRate", fireRate);
  v.Field("range", range);
  v.Field("power", power);
  v.Field("throwableSpeed", throwableSpeed);
  v.Field("maxFireRate", maxFireRate);
  v.Field("maxRange", maxRange);
  v.Field("maxPower", maxPower);
  v.Field("fromObj", fromObj);
  v.Field("shootTimer", shootTimer);
  v.Field("canShoot", canShoot);
}

void Shooter::OnEnable() {
  canShootConnection_ = PlayerController::OnCanShootTrue.Subscribe([this] { CanShootTrue(); });
  buffConnection_ = PlayerController::OnBuffTaken.Subscribe(
      [this](GateBuffType buffType, float amount) { AddBuff(buffType, amount); });
}

void Shooter::OnDisable() {
  canShootConnection_.Disconnect();
  buffConnection_.Disconnect();
}

void Shooter::Start() {
  const std::string name = gameObject()->Path();
  auto* manager = gameObject()->GetComponent<ThrowablePoolManager>();
  throwablePool = manager ? manager->ThrowablePool.get() : nullptr;
  if (!throwablePool)
    eng::Log::Error(name + ": Shooter has no ThrowablePoolManager beside it; it cannot fire.");
  if (!fromObj)
    eng::Log::Error(name + ": Shooter fromObj is not set; shots start at the shooter.");
  else if (!fromObj->Parent())
    eng::Log::Error(name + ": Shooter fromObj " + fromObj->Name() + " has no parent to tilt; no recoil.");
  // Written as a negated test so that NaN is reported too.
  if (!(throwableSpeed > 0))
    eng::Log::Error(name + ": Shooter throwableSpeed must be above 0; shots would never arrive.");

  eng::Store& prefs = Data::Prefs();
  // Upgrades are saved in tenths: a scene rate of 3 with 15 saved gives 4.5. The key ends in the
  // name the level number is stored under, not in the number, so it does not vary with the level
  // reached.
  fireRate = fireRate + float(prefs.GetInt("FireRate" + Data::Level, 0)) / 10;
  // std::clamp needs a lower bound no higher than the upper one; the inner max keeps that true
  // even if maxFireRate is set below 0.5.
  fireRate = std::clamp(fireRate, 0.5f, std::max(0.5f, maxFireRate));
  range =
      std::clamp(range + float(prefs.GetInt("Range" + Data::Level, 0)) / 10, 0.5f, std::max(0.5f, maxRange));
  // No Power upgrade saved: the scene's power stands rather than shots of no damage.
  const std::string powerKey = "Power" + Data::Level;
  // Unlike the other two stats, a saved power replaces the scene's value instead of adding to it.
  if (prefs.HasKey(powerKey)) power = float(prefs.GetInt(powerKey, 0));
}

void Shooter::Update() { ShootWithTimer(); }

void Shooter::CanShootTrue() { canShoot = true; }

// Each level divides the wait by 1.1: level 0 gives 1 second, level 3 about 0.75, level 20 about
// 0.15.
float Shooter::Interval(float level) { return float(1.0 / std::pow(1.1, double(level))); }

void Shooter::ShootWithTimer() {
  if (!canShoot || !(fireRate > 0)) return;
  if (fireRate > maxFireRate) fireRate = maxFireRate;
  // Tested before the frame's time is added, so shots fall on whole frames: at level 3 with frames
  // of 0.1 seconds, the timer reaches 0.8 and the shot follows in the next frame, 0.9 seconds
  // after the last.
  if (shootTimer >= Interval(fireRate)) {
    Shoot();
    // Reset even if the pool had nothing to give, so a missed shot waits a full interval instead
    // of retrying every frame.
    shootTimer = 0;
  } else {
    shootTimer += GetEngine().GetTime().deltaTime;
  }
}

void Shooter::Shoot() {
  Throwable* throwable = throwablePool ? throwablePool->Take() : nullptr;
  if (!throwable) return;
  if (power > maxPower) power = maxPower;
  if (range > maxRange) range = maxRange;
  const glm::vec3 start = fromObj ? fromObj->GetTransform().Position() : transform().Position();
  // The shot starts at the muzzle but follows this object's forward direction, not the muzzle's.
  const glm::vec3 end = start + transform().Forward() * range;
  throwable->MoveTowards(start, end, throwableSpeed, power, eng::Ease::Linear, false);
  // Recoil plays two legs, out and back, of half an interval each, so the kick fills the time
  // between shots.
  Recoil(0.5f * Interval(fireRate));
}

void Shooter::Recoil(float time) {
  eng::GameObject* mount = fromObj ? fromObj->Parent() : nullptr;
  eng::TweenService* tweens = eng::TweenService::Current();
  if (!mount || !tweens) return;
  eng::Transform& t = mount->GetTransform();
  // A faster fire rate can start a shot before the last kick is back; stacking
  // relative kicks would leave the gun tilted for good, so restart from rest.
  if (recoilTween_.IsActive()) {
    recoilTween_.Kill();
    t.SetLocalRotation(recoilRest_);
  } else {
    // Rest is read only when no kick is running; a rotation read halfway through one would be kept
    // as a tilted rest.
    recoilRest_ = t.LocalRotation();
  }
  recoilTween_ =
      tweens->LocalRotate(t, {5, 0, 0}, time).SetRelative().SetLoops(2, eng::LoopType::Yoyo).SetOwner(this);
}

void Shooter::AddBuff(GateBuffType buffType, float amount) {
  switch (buffType) {
    case GateBuffType::Power:
      power += amount;  // the bound applies at the next shot
      break;
    case GateBuffType::Range:
      // Range and fire rate take a sixth of the gate's amount, so 3 adds 0.5, while power takes it
      // whole. Negative amounts lower them, but not under 0.5.
      range = std::clamp(range + amount / 6, 0.5f, std::max(0.5f, maxRange));
      break;
    case GateBuffType::FireRate:
      fireRate = std::clamp(fireRate + amount / 6, 0.5f, std::max(0.5f, maxFireRate));
      break;
    default:
      eng::Log::Info("No buff type found");
      break;
  }
}

}  // namespace game
