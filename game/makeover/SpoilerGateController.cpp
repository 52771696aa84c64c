/*
 * Makes a spoiler copy at the start, holds an entering car, and moves the copy onto it when a hook
 * raises the shared static event. Entry stores and captures the car and starts the animators of
 * both hooks; PlaceSpoiler then attaches the copy, stops the hooks, applies the buff and releases
 * the car. A missing copy or mount is reported, but the car still gets its buff and goes free.
 */
#include "game/makeover/SpoilerGateController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/makeover/SpoilerAddController.h"

namespace game {

void SpoilerGateController::VisitFields(eng::FieldVisitor& v) {
  v.Field("speedImage", speedImage);
  v.Field("durationImage", durationImage);
  v.Field("isDoubleGate", isDoubleGate);
  v.Field("doubleGateManager", doubleGateManager);
  v.Field("currentGateBuffType", currentGateBuffType);
  v.Field("spoilerLevel", spoilerLevel);
  v.Field("spoilers", spoilers);
  v.Field("spoilerSpawnPos", spoilerSpawnPos);
  v.Field("obj", obj);
  v.Field("car", car);
}

void SpoilerGateController::OnEnable() {
  // The event is static and outlives this gate, so OnDisable has to drop the connection: the
  // callback holds a bare this.
  spoilerAdded_ = SpoilerAddController::OnSpoilerAdd.Subscribe([this] { PlaceSpoiler(); });
}

void SpoilerGateController::OnDisable() { spoilerAdded_.Disconnect(); }

void SpoilerGateController::Start() {
  FindDoubleGate();
  SetSignIcon("#4/#0/#0");
  SetSignText("#4/#0/#0/#0", PlusLevel(spoilerLevel));
  if (spoilerLevel < 1 || size_t(spoilerLevel) > spoilers.size()) {
    ContentError(
        "spoilerLevel " + std::to_string(spoilerLevel),
        "is outside 1.." + std::to_string(spoilers.size()) + " (spoilers); the gate fits no spoiler.");
    return;
  }
  if (!spoilerSpawnPos) {
    ContentError("spoilerSpawnPos", "is not set; the gate fits no spoiler.");
    return;
  }
  // Level 1 takes spoilers[0]; the range check above keeps the index valid.
  obj = GetEngine().Instantiate(spoilers[size_t(spoilerLevel - 1)].name,
                                spoilerSpawnPos->GetTransform().Position(), glm::quat(1, 0, 0, 0),
                                spoilerSpawnPos.get());
}

void SpoilerGateController::OnTriggerEnter(eng::Collider* other) {
  eng::GameObject* entered = CarOf(other);
  if (!entered) return;
  car = entered;
  CaptureCar(entered, Pulse::Medium, nullptr, true);
  EnableAnimator(Child("#2", "spoiler hook"), true, "spoiler hook");
  EnableAnimator(Child("#3", "spoiler hook"), true, "spoiler hook");
}

void SpoilerGateController::PlaceSpoiler() {
  // Every spoiler gate hears every hook: only the one holding the car fits,
  // once per pass.
  eng::GameObject* held = car.get();
  if (!held) return;
  // Two hooks may each raise the event during one pass. Clearing the car first makes the second
  // call return above, with no second buff or release.
  car = nullptr;
  eng::GameObject* mount = held->Find("#1/#1");
  if (!obj) {
    ContentError("obj", "has no spoiler copy; the car gets its buff without one.");
  } else if (!mount) {
    ContentError("car " + held->Path(), "has no spoiler mount (child 1/1); the spoiler stays on the hooks.");
  } else {
    obj->SetParent(mount, true);
    // Moving to local zero over a quarter second lines the copy up with the mount, even as the
    // mount travels with the car.
    if (eng::TweenService* tweens = eng::TweenService::Current()) {
      tweens->LocalMove(obj->GetTransform(), {0, 0, 0}, 0.25f).SetOwner(this);
      tweens->LocalRotate(obj->GetTransform(), {0, 0, 0}, 0.25f).SetOwner(this);
    }
  }
  EnableAnimator(gameObject()->GetChild(2), false, "spoiler hook");
  EnableAnimator(gameObject()->GetChild(3), false, "spoiler hook");
  ApplyBuff(held, spoilerLevel);
  eng::Log::Info("Spoiler");
  ReleaseCar(held, true);
}

}  // namespace game
