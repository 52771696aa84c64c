/*
 * Keeps shooter projectiles in an object pool, spawning from a prefab when the pool asks for a new
 * one and destroying what it will not keep. Awake builds the pool around callbacks into this
 * class. A finished projectile raises the static Throwable::OnMovementCompleted, which reaches
 * ReturnObjectToPool while this component is enabled; the pool then calls back to hide the
 * projectile.
 */
#include "game/shooter/ThrowablePoolManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenService.h"
#include "game/core/Morvik.h"

namespace game {

void ThrowablePoolManager::VisitFields(eng::FieldVisitor& v) {
  v.Field("ThrowablePrefab", ThrowablePrefab);
  v.RangeField("startCapacity", startCapacity, 0, kMaxCapacity);
  v.RangeField("maxCapacity", maxCapacity, 0, kMaxCapacity);
}

void ThrowablePoolManager::Awake() {
  // Negative capacities are raised to 0 before the cast: -1 as a size_t would be the largest
  // possible size.
  ThrowablePool = std::make_unique<Throwable::Pool>(
      [this] { return CreateThrowable(); }, [this](Throwable* t) { OnTakeThrowableFromPool(t); },
      [this](Throwable* t) { OnReturnThrowableToPool(t); }, [this](Throwable* t) { OnDestroyThrowable(t); },
      true, size_t(std::max(0, startCapacity)), size_t(std::max(0, maxCapacity)),
      gameObject()->Path() + " projectile pool");
}

void ThrowablePoolManager::OnEnable() {
  movementConnection_ = Throwable::OnMovementCompleted.Subscribe(
      [this](Throwable* t, Throwable::Pool* pool) { ReturnObjectToPool(t, pool); });
}

void ThrowablePoolManager::OnDisable() { movementConnection_.Disconnect(); }

void ThrowablePoolManager::Update() {
  if (!ThrowablePool) return;
  // Copied once per frame, so the two counts can trail a take or return made later in the same
  // frame.
  InactiveCount = int(ThrowablePool->CountInactive());
  ActiveCount = int(ThrowablePool->CountActive());
}

Throwable* ThrowablePoolManager::CreateThrowable() {
  eng::GameObject* go = nullptr;
  if (ThrowablePrefab.IsSet())
    go = GetEngine().Instantiate(ThrowablePrefab.name, transform().Position(), transform().Rotation(),
                                 gameObject());
  Throwable* throwable = go ? go->GetComponent<Throwable>() : nullptr;
  if (!throwable) {
    // The spawned object is already parented here, so one without a Throwable would otherwise stay
    // behind at each failed request.
    if (go) GetEngine().Destroy(go);
    // Once: the shooter asks again at every shot.
    if (!reportedBadPrefab_)
      eng::Log::Error(gameObject()->Path() + ": ThrowablePrefab " +
                      (ThrowablePrefab.IsSet() ? "\"" + ThrowablePrefab.name + "\" has no Throwable"
                                               : std::string("is not set")) +
                      "; no projectiles.");
    reportedBadPrefab_ = true;
    return nullptr;
  }
  // The projectile raises this pointer with its completion event, and ReturnObjectToPool accepts
  // it only on a match.
  throwable->SetPool(ThrowablePool.get());
  Morvik::VibrateSoft();
  return throwable;
}

void ThrowablePoolManager::OnTakeThrowableFromPool(Throwable* throwable) {
  throwable->gameObject()->SetActive(true);
  Morvik::VibrateSoft();
  throwable->InPool = false;
}

void ThrowablePoolManager::OnReturnThrowableToPool(Throwable* throwable) {
  throwable->gameObject()->SetActive(false);
  // So a flight cut short can no longer complete.
  if (eng::TweenService* tweens = eng::TweenService::Current()) tweens->KillAll(throwable->transform());
  throwable->InPool = true;
}

void ThrowablePoolManager::OnDestroyThrowable(Throwable* throwable) {
  eng::GameObject* go = throwable->gameObject();
  eng::Log::Info(go->Name() + " destroyed because max number of objects reached.");
  GetEngine().Destroy(go);
}

void ThrowablePoolManager::ReturnObjectToPool(Throwable* throwable, Throwable::Pool* pool) {
  // The event is shared by the whole class, so with two enabled managers both hear each completed
  // flight; comparing pools leaves the return to the owner.
  if (!ThrowablePool || pool != ThrowablePool.get()) return;
  ThrowablePool->Return(throwable);
}

}  // namespace game
