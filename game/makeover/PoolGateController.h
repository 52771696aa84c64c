#pragma once
#include <vector>

#include "engine/data/FieldVisitor.h"
#include "engine/world/Material.h"
#include "game/makeover/MakeoverGate.h"

namespace game {

// A pool the car is dipped into: a dirt pool dirties it, a wrap pool gives it
// a wrap. The car is held at the pit-stop speed for the whole dip.
class PoolGateController : public MakeoverGate {
 public:
  ENG_TYPE(PoolGateController)
  enum class GateBuffType { Speed = 0, Duration = 1 };
  void VisitFields(eng::FieldVisitor& v) override;
  void Start() override;
  void OnTriggerEnter(eng::Collider* other) override;

  GateBuffType currentGateBuffType = GateBuffType::Speed;
  eng::Ref<eng::Material> dirtMaterial;
  int textureIndex = -1;  // < 0: a dirt pool

 protected:
  [[nodiscard]] int BuffKind() const override { return int(currentGateBuffType); }

 private:
  // The wrap the pool gives can be shown (0..3); the dirt pool always can.
  [[nodiscard]] bool LookValid() const { return textureIndex <= 3; }
  void ChangeLook(eng::GameObject* car);
  // A free slot of dipping_ now holding car.
  size_t DipSlot(eng::GameObject* car);
  void Rise(size_t slot);

  // The cars in the pool, one slot per dip (a slot reads none once its dip is
  // over or its car is gone); room for a few is kept from the start.
  std::vector<eng::Ref<eng::GameObject>> dipping_ = std::vector<eng::Ref<eng::GameObject>>(4);
};

}  // namespace game

template <>
struct eng::EnumTraits<game::PoolGateController::GateBuffType> : game::MakeoverBuffNames {};
