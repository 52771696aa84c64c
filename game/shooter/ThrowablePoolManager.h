#pragma once
#include <memory>

#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "game/shooter/Throwable.h"

namespace game {

// Owns the projectile pool of the shooter beside it: spawns projectiles from
// ThrowablePrefab under its own object, switches them on when taken and off
// when returned, and takes back only its own projectiles.
class ThrowablePoolManager : public eng::Component {
 public:
  ENG_TYPE(ThrowablePoolManager)
  // The pool reserves room for startCapacity up front; no scene could hold
  // more projectiles than one load may build objects.
  static constexpr int kMaxCapacity = 100000;
  void VisitFields(eng::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // The four pool callbacks. CreateThrowable gives none (one error line per
  // manager) when the template cannot be spawned or carries no Throwable.
  Throwable* CreateThrowable();
  void OnTakeThrowableFromPool(Throwable* throwable);
  void OnReturnThrowableToPool(Throwable* throwable);
  void OnDestroyThrowable(Throwable* throwable);

  std::unique_ptr<Throwable::Pool> ThrowablePool;
  eng::TemplateRef ThrowablePrefab;
  int startCapacity = 10;
  int maxCapacity = 1000;
  int InactiveCount = 0;
  int ActiveCount = 0;

 private:
  void ReturnObjectToPool(Throwable* throwable, Throwable::Pool* pool);

  eng::Connection movementConnection_;
  bool reportedBadPrefab_ = false;
};

}  // namespace game
