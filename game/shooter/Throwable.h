#pragma once
#include <glm/glm.hpp>

#include "engine/core/GameEvent.h"
#include "engine/core/ObjectPool.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"

namespace game {

// A projectile: flies in a straight line from the muzzle and, on what it
// touches, raises a gate's amount or fills a piston's or the gear machine's
// gears by its damage. It never returns itself: it asks its pool's manager to,
// through OnMovementCompleted, at a hit or at the end of its flight.
class Throwable : public eng::Component {
 public:
  ENG_TYPE(Throwable)
  using Pool = eng::ObjectPool<Throwable>;

  void VisitFields(eng::FieldVisitor& v) override;
  void OnTriggerEnter(eng::Collider* other) override;

  // Launch from startPos to endPos at speed units per second carrying damage.
  // shouldKillTweens first stops whatever else moves the projectile.
  void MoveTowards(glm::vec3 startPos, glm::vec3 endPos, float speed, float damage, eng::Ease easeType,
                   bool shouldKillTweens);
  void SetPool(Pool* pool);
  [[nodiscard]] float Damage() const { return damage; }

  // The projectile asks to go back to its pool; only that pool's manager takes it.
  static inline eng::GameEvent<Throwable*, Pool*> OnMovementCompleted;

  float damage = 0;
  bool InPool = false;
  Pool* throwablePool = nullptr;

 private:
  void Complete() { OnMovementCompleted.Raise(this, throwablePool); }
};

}  // namespace game
