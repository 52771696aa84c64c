#pragma once
#include <string>
#include <vector>

#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/world/Material.h"

namespace game {

// The car-choice gate: three tiers that unlock as the gear bar fills, each
// offering a better car for the level band.
class MiniGameGateController : public eng::Component {
 public:
  ENG_TYPE(MiniGameGateController)
  void VisitFields(eng::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void GateActivater(float percentage, eng::Material* activateMat);
  void ChangeRenders();

  // Level band for the car list: saved "Level" / 5, within 0..4.
  [[nodiscard]] static int CarBand();

  std::vector<eng::TemplateRef> cars;
  // Sprite names, indexed like cars.
  std::vector<std::string> carRenders;
  int maxCarIndex = 0;

 private:
  void UnlockTier(int tier);
  void ShowUnlockedLook(int tier);
  void StartGearSet(size_t set);

  int minCarIndex = 1;
  eng::Connection gearConnection;
};

}  // namespace game
