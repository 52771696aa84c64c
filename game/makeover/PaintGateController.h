#pragma once
#include <vector>

#include "engine/data/FieldVisitor.h"
#include "engine/world/Material.h"
#include "game/makeover/MakeoverGate.h"

namespace game {

// The paint stand: sprays the car in one of its colours while the car rolls
// through; the level rises as the car comes in.
class PaintGateController : public MakeoverGate {
 public:
  ENG_TYPE(PaintGateController)
  enum class GateBuffType { Speed = 0, Duration = 1 };
  void VisitFields(eng::FieldVisitor& v) override;
  void Start() override;
  void OnTriggerEnter(eng::Collider* other) override;
  void OnTriggerExit(eng::Collider* other) override;

  GateBuffType currentGateBuffType = GateBuffType::Speed;
  int paintLevel = 1;  // 1-based into colors
  std::vector<eng::Ref<eng::Material>> colors;

 protected:
  [[nodiscard]] int BuffKind() const override { return int(currentGateBuffType); }

 private:
  void SetColor(glm::vec4 c);
};

}  // namespace game

template <>
struct eng::EnumTraits<game::PaintGateController::GateBuffType> : game::MakeoverBuffNames {};
