#pragma once
#include <vector>

#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "game/makeover/MakeoverGate.h"

namespace game {

// Two hooks lower a spoiler onto the car's spoiler mount; a hook's clip says
// when, through SpoilerAddController::OnSpoilerAdd, and then the car goes free.
class SpoilerGateController : public MakeoverGate {
 public:
  ENG_TYPE(SpoilerGateController)
  enum class GateBuffType { Speed = 0, Duration = 1 };
  void VisitFields(eng::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnTriggerEnter(eng::Collider* other) override;

  // The spoiler has reached the car (any spoiler gate's hook may say so).
  void PlaceSpoiler();

  GateBuffType currentGateBuffType = GateBuffType::Speed;
  int spoilerLevel = 1;  // 1-based into spoilers
  std::vector<eng::TemplateRef> spoilers;
  eng::Ref<eng::GameObject> spoilerSpawnPos;
  eng::Ref<eng::GameObject> obj;  // the spoiler copy
  eng::Ref<eng::GameObject> car;  // while the gate holds it

 protected:
  [[nodiscard]] int BuffKind() const override { return int(currentGateBuffType); }

 private:
  eng::Connection spoilerAdded_;
};

}  // namespace game

template <>
struct eng::EnumTraits<game::SpoilerGateController::GateBuffType> : game::MakeoverBuffNames {};
