#pragma once
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenService.h"
#include "game/runner/GateBuffType.h"
#include "game/shooter/Throwable.h"

namespace game {

// The car's gun: once the car first signals it may shoot, fires a pooled
// projectile along this object's forward direction every 1 / 1.1^fireRate
// seconds, over `range` and carrying `power` as damage, with a small recoil
// of the muzzle's parent. Numeric gates change the three stats.
class Shooter : public eng::Component {
 public:
  ENG_TYPE(Shooter)
  void VisitFields(eng::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  void CanShootTrue();
  void AddBuff(GateBuffType buffType, float amount);

  // Seconds between shots at a fire-rate level.
  [[nodiscard]] static float Interval(float level);

  float fireRate = 3;
  float range = 25;
  float power = 1;
  float throwableSpeed = 40;
  float maxFireRate = 20, maxRange = 60, maxPower = 100;
  Throwable::Pool* throwablePool = nullptr;
  eng::Ref<eng::GameObject> fromObj;
  float shootTimer = 0;
  bool canShoot = false;

 private:
  void ShootWithTimer();
  void Shoot();
  void Recoil(float time);

  eng::Connection canShootConnection_, buffConnection_;
  eng::Tween recoilTween_;
  glm::quat recoilRest_{1, 0, 0, 0};
};

}  // namespace game
