#pragma once
#include <string>
#include <vector>

#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/world/Material.h"
#include "game/screens/RaceHudEvents.h"

namespace game {

// The numbers of one car: levels raised by the makeover gates, turned into race
// speed and endurance at the start line; rivals also draw their looks here.
class CarLevelController : public eng::Component {
 public:
  ENG_TYPE(CarLevelController)
  void VisitFields(eng::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void AddSpeed(int level);
  void AddDuration(int level);
  // Race values from the levels; the follow speed follows through OnSetCarSpeed.
  void SetPlayerSpeed();
  void SetRankEnemyCar(int rankValue);

  [[nodiscard]] static float RaceSpeedFor(float speedLevel);
  [[nodiscard]] static float EnduranceFor(float durationLevel);
  [[nodiscard]] static float RivalSpeedFor(float speedLevel);

  static inline eng::GameEvent<float> OnSetCarSpeed;
  static inline eng::GameEvent<float> OnSetEnemyCarSpeed;
  static inline auto& OnSetSpeedStatUI = RaceHudEvents::OnSetSpeedStatUI;
  static inline auto& OnSetDurationStatUI = RaceHudEvents::OnSetDurationStatUI;

  std::vector<eng::Ref<eng::Material>> enemyCarMats;
  float carDefaultSpeed = 0;
  float carDefaultEndurance = 0;
  float carSpeedLevel = 0;
  float carDurationLevel = 0;
  int tireLevel = 0;
  int nitroLevel = 0;
  int spoilerLevel = 0;
  int textureLevel = 0;
  float speed = 0;
  int rank = 0;
  float endurance = 0;
  float maxEndurance = 0;
  bool firstTime = true;

 private:
  void RandomCar();
  void ThrowSpeedEvent();
  eng::Connection raceStartConnection_;
  std::string statText_;
};

}  // namespace game
