#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/world/Material.h"

namespace game {

// The gear machine's bar: pistons and shots at the car-choice gate add gear
// level; the bar shows the share of the level's need.
class MiniGameLevelController : public eng::Component {
 public:
  ENG_TYPE(MiniGameLevelController)
  void VisitFields(eng::FieldVisitor& v) override;
  void Start() override;

  void AddGearLevel(float level);
  [[nodiscard]] float CurrentGearLevel() const { return currentGearlevel; }
  // The need at a saved level number.
  [[nodiscard]] static float GearNeedForLevel(int level);

  // Fill fraction 0..1 and activateMat, once the bar has moved.
  static inline eng::GameEvent<float, eng::Material*> OnGearLevelAdded;

  static constexpr float kBarLength = 2.55f;

  float gearNeedForFull = 50;
  eng::Ref<eng::Material> activateMat;

 private:
  float currentGearlevel = 0;
};

}  // namespace game
