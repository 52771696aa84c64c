#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/OperationVisitor.h"
#include "game/makeover/MakeoverGate.h"

namespace game {

// A pump pours oil into the car; the pump's clip says when it is in
// ("OilAdded"), and then the car goes free.
class PumpGateController : public MakeoverGate {
 public:
  ENG_TYPE(PumpGateController)
  enum class GateBuffType { Speed = 0, Duration = 1 };
  void VisitFields(eng::FieldVisitor& v) override;
  void VisitOperations(eng::OperationVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnTriggerEnter(eng::Collider* other) override;

  void OilAdded();

  GateBuffType currentGateBuffType = GateBuffType::Speed;
  int oilLevel = 0;
  eng::Ref<eng::GameObject> car;  // while the gate holds it
  eng::Ref<eng::GameObject> oil;  // carries the oil emitter

 protected:
  [[nodiscard]] int BuffKind() const override { return int(currentGateBuffType); }

 private:
  eng::Connection clipEvents_;
};

}  // namespace game

template <>
struct eng::EnumTraits<game::PumpGateController::GateBuffType> : game::MakeoverBuffNames {};
