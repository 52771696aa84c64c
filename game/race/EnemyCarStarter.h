#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace eng {
class SplineFollower;
}

namespace game {

// Keeps a rival parked until the race car comes within reach behind it, then
// drives it faster the closer the car gets, and stops it once passed.
class EnemyCarStarter : public eng::Component {
 public:
  ENG_TYPE(EnemyCarStarter)
  void VisitFields(eng::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  void SetSpeed(float speedValue);
  void CarStarter();
  void CheckDistance();
  void CheckDistanceForStop();

  static constexpr float kStartDistance = 120;
  static constexpr float kFullSpeedDistance = 15;
  static constexpr float kStopDistance = 2;

  bool isStart = false;
  bool canCheck = true;
  float maxSpeed = 0;
  float speed = 1;
  eng::Ref<eng::GameObject> player;

 private:
  eng::SplineFollower* ParentFollower();
  eng::Connection speedConnection_;
  bool driving_ = false;
  bool reportedNoFollower_ = false;
};

}  // namespace game
