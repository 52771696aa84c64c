#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace game {

// Tracks the race car's sideways position, keeping its own height and depth.
class FollowCar : public eng::Component {
 public:
  ENG_TYPE(FollowCar)
  void VisitFields(eng::FieldVisitor& v) override { v.Field("car", car); }
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  eng::Ref<eng::GameObject> car;

 private:
  void ChangeCam(eng::GameObject* obj);
  eng::Connection changeCamConnection_;
};

}  // namespace game
