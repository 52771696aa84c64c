#pragma once
#include "engine/core/Routine.h"
#include "engine/data/FieldVisitor.h"
#include "game/makeover/MakeoverGate.h"

namespace game {

// The pit stop: four crew figures take the car's old tires, fit the gate's
// set and throw the old ones away while the car rolls through slowly.
class TireGateController : public MakeoverGate {
 public:
  ENG_TYPE(TireGateController)
  enum class GateBuffType { Speed = 0, Duration = 1 };
  void VisitFields(eng::FieldVisitor& v) override;
  void Start() override;
  void OnTriggerEnter(eng::Collider* other) override;
  void OnTriggerExit(eng::Collider* other) override;

  // Every figure's hand gets a copy of the gate's tire.
  void InstantiateTiresToFenniks();
  eng::Routine PitStop(eng::Ref<eng::GameObject> car);
  // Figure index steps in, swaps the tire at its wheel, turns and throws the old one.
  void FennikMovement(int index, eng::GameObject* car);

  GateBuffType currentGateBuffType = GateBuffType::Speed;
  int tireLevel = 0;

 protected:
  [[nodiscard]] int BuffKind() const override { return int(currentGateBuffType); }

 private:
  void SwapTire(int index, const eng::Ref<eng::GameObject>& car, eng::GameObject* figure);
  void SwapWheel(int index, eng::GameObject* car);
  void ThrowTire(int index);
  // Figure 3's tire will not land: the stop still ends on its schedule.
  void FinishLater(float seconds);
  void FinishStop(eng::GameObject* car);

  eng::Ref<eng::GameObject> thrown_[4];  // the old tire each figure throws
  eng::Ref<eng::GameObject> pitCar_;     // the car in the stop
  eng::Ref<eng::GameObject> pitFigures_[4];
  bool stopping_ = false;           // from capture to release
  bool tireLevelReported_ = false;  // a bad tireLevel is named once
};

}  // namespace game

template <>
struct eng::EnumTraits<game::TireGateController::GateBuffType> : game::MakeoverBuffNames {};
