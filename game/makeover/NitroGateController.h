#pragma once
#include "engine/core/GameEvent.h"
#include "engine/core/Routine.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/OperationVisitor.h"
#include "game/makeover/MakeoverGate.h"

namespace game {

// A hook picks up a nitro canister and sets it on the car's nitro mount; the
// hook's clip says when ("PlaceNitro"), and then the car goes free.
class NitroGateController : public MakeoverGate {
 public:
  ENG_TYPE(NitroGateController)
  enum class GateBuffType { Speed = 0, Duration = 1 };
  void VisitFields(eng::FieldVisitor& v) override;
  void VisitOperations(eng::OperationVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnTriggerEnter(eng::Collider* other) override;

  eng::Routine HookMovement();
  // The canister has reached the car.
  void PlaceNitro();

  GateBuffType currentGateBuffType = GateBuffType::Speed;
  eng::Ref<eng::GameObject> nitroPos;
  int nitroLevel = 0;
  eng::Ref<eng::GameObject> nitro;  // the canister copy on the hook
  eng::Ref<eng::GameObject> car;    // while the gate holds it

 protected:
  [[nodiscard]] int BuffKind() const override { return int(currentGateBuffType); }

 private:
  eng::Connection clipEvents_;
  eng::RoutineId hook_ = 0;
};

}  // namespace game

template <>
struct eng::EnumTraits<game::NitroGateController::GateBuffType> : game::MakeoverBuffNames {};
