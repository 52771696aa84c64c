#pragma once
#include "engine/data/FieldVisitor.h"
#include "game/makeover/MakeoverGate.h"

namespace game {

// The wash: the car is centred and washed on the way through; on the way out
// the dirt comes off (the last wrap shows again) and the level rises.
class CleanGateController : public MakeoverGate {
 public:
  ENG_TYPE(CleanGateController)
  enum class GateBuffType { Speed = 0, Duration = 1 };
  void VisitFields(eng::FieldVisitor& v) override;
  void Start() override;
  void OnTriggerEnter(eng::Collider* other) override;
  void OnTriggerExit(eng::Collider* other) override;

  GateBuffType currentGateBuffType = GateBuffType::Speed;
  int cleanLevel = 0;

 protected:
  [[nodiscard]] int BuffKind() const override { return int(currentGateBuffType); }

 private:
  // The car while it is inside: the washing effect only starts for a car still here.
  eng::Ref<eng::GameObject> washing_;
};

}  // namespace game

template <>
struct eng::EnumTraits<game::CleanGateController::GateBuffType> : game::MakeoverBuffNames {};
