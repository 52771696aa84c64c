/*
 * Holds an entering car until the pump's clip reports that the oil is in, then applies the buff
 * and lets the car go. Entry stores and captures the car; once the capture completes, the oil
 * effect, the sound and the gate's animator start. OilAdded can be reached from the clip event or
 * from the operation of the same name.
 */
#include "game/makeover/PumpGateController.h"

#include "engine/scene/GameObject.h"
#include "engine/world/Animator.h"
#include "engine/world/ParticleEffect.h"

namespace game {

void PumpGateController::VisitFields(eng::FieldVisitor& v) {
  v.Field("currentGateBuffType", currentGateBuffType);
  v.Field("speedImage", speedImage);
  v.Field("durationImage", durationImage);
  v.Field("oilLevel", oilLevel);
  v.Field("car", car);
  v.Field("oil", oil);
  v.Field("isDoubleGate", isDoubleGate);
  v.Field("doubleGateManager", doubleGateManager);
}

void PumpGateController::VisitOperations(eng::OperationVisitor& v) {
  v.Operation("OilAdded", [this] { OilAdded(); });
}

void PumpGateController::OnEnable() {
  if (auto* anim = gameObject()->GetComponent<eng::Animator>())
    clipEvents_ = anim->onEvent.Subscribe([this](const std::string& name) {
      if (name == "OilAdded") OilAdded();
    });
}

void PumpGateController::OnDisable() { clipEvents_.Disconnect(); }

void PumpGateController::Start() {
  FindDoubleGate();
  SetSignIcon("#4/#0/#0");
  SetSignText("#4/#0/#0/#0", PlusLevel(oilLevel));
}

void PumpGateController::OnTriggerEnter(eng::Collider* other) {
  eng::GameObject* entered = CarOf(other);
  if (!entered) return;
  // Stored before the capture, because OilAdded learns which car to free from this field alone.
  car = entered;
  CaptureCar(entered, Pulse::Medium, nullptr, true).OnComplete([this] {
    auto* effect = oil ? oil->GetComponent<eng::ParticleEffect>() : nullptr;
    if (effect)
      effect->Play();
    else
      ContentError("oil", "has no ParticleEffect; no oil is seen.");
    PlaySound(&RunnerGameController::oilGateSound);
    EnableAnimator(gameObject(), true, "oil gate");
  });
}

void PumpGateController::OilAdded() {
  // Only for the car this gate holds: a pump clip that plays on adds nothing.
  eng::GameObject* held = car.get();
  if (!held) return;
  // Cleared before the buff and the release, so a second OilAdded in the same pass finds no car
  // and cannot apply the buff twice.
  car = nullptr;
  ApplyBuff(held, oilLevel);
  ReleaseCar(held, true);
}

}  // namespace game
