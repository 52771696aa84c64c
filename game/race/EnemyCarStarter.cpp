/*
 * Sets the speed of the SplineFollower on the parent from the distance to the player's car. With
 * the default flags Update idles until the speed event calls SetSpeed, which clears canCheck.
 * CheckDistance then waits for the car to come near from behind and hands over to
 * CheckDistanceForStop, which drives and parks the rival from then on.
 */
#include "game/race/EnemyCarStarter.h"

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/world/SplineFollower.h"
#include "game/runner/CarLevelController.h"

namespace game {

void EnemyCarStarter::VisitFields(eng::FieldVisitor& v) {
  v.Field("isStart", isStart);
  v.Field("canCheck", canCheck);
  v.Field("maxSpeed", maxSpeed);
  v.Field("speed", speed);
  v.Field("player", player);
}

void EnemyCarStarter::OnEnable() {
  speedConnection_ = CarLevelController::OnSetEnemyCarSpeed.Subscribe([this](float s) { SetSpeed(s); });
}

void EnemyCarStarter::OnDisable() { speedConnection_.Disconnect(); }

void EnemyCarStarter::Start() { player = GetEngine().FindWithTag("Player"); }

void EnemyCarStarter::SetSpeed(float speedValue) {
  maxSpeed = speedValue;
  // Start looked up the tag Player; from here on distances are measured to the object tagged Car.
  player = GetEngine().FindWithTag("Car");
  canCheck = false;
}

void EnemyCarStarter::Update() {
  if (!canCheck)
    CheckDistance();
  else if (isStart)
    CheckDistanceForStop();
}

void EnemyCarStarter::CheckDistance() {
  eng::GameObject* p = player.get();
  if (!p) return;
  const glm::vec3 them = p->GetTransform().Position();
  const glm::vec3 me = transform().Position();
  // Both tests are needed: a car within 120 units but already ahead in z does not wake the rival.
  if (glm::distance(them, me) <= kStartDistance && them.z < me.z) {
    isStart = true;
    canCheck = true;
  }
}

void EnemyCarStarter::CheckDistanceForStop() {
  eng::GameObject* p = player.get();
  if (!p) return;
  const glm::vec3 them = p->GetTransform().Position();
  const glm::vec3 me = transform().Position();
  const float distance = glm::distance(them, me);
  if (them.z > me.z) {
    // Passed: park, unless the car is still alongside.
    if (distance >= kStopDistance) {
      // isStart stays set, so a car that drops behind again gets the rival moving again.
      if (eng::SplineFollower* f = ParentFollower()) f->followSpeed = 0;
      driving_ = false;
    }
    return;
  }
  // 15 units behind or closer gets the top speed; never slower than 1.
  float s = maxSpeed * kFullSpeedDistance / distance;
  // For maxSpeed 20, a gap of 30 gives 20 * 15 / 30 = 10, a gap of 120 gives 2.5, and a gap of 10
  // gives 30, cut to 20. The floor is tested first, so it holds even when maxSpeed is below 1.
  if (s < 1)
    s = 1;
  else if (s > maxSpeed)
    s = maxSpeed;
  speed = s;
  CarStarter();
}

void EnemyCarStarter::CarStarter() {
  // Said once each time the rival sets off, not every frame it drives.
  if (!driving_) eng::Log::Info("start");
  driving_ = true;
  if (eng::SplineFollower* f = ParentFollower()) f->followSpeed = speed;
}

eng::SplineFollower* EnemyCarStarter::ParentFollower() {
  eng::GameObject* parent = gameObject()->Parent();
  eng::SplineFollower* f = parent ? parent->GetComponent<eng::SplineFollower>() : nullptr;
  if (!f && !reportedNoFollower_) {
    reportedNoFollower_ = true;
    eng::Log::Error("EnemyCarStarter " + gameObject()->Path() +
                    ": the parent carries no SplineFollower; the rival cannot drive");
  }
  return f;
}

}  // namespace game
