#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace game {

// The camera rig: at the car swap it plays its car view and points its follow
// camera (on child 1) at the new car.
class CameraController : public eng::Component {
 public:
  ENG_TYPE(CameraController)
  void VisitFields(eng::FieldVisitor& v) override { v.Field("target", target); }
  void OnEnable() override;
  void OnDisable() override;

  static constexpr const char* kCarCamState = "CarCam";

  eng::Ref<eng::GameObject> target;

 private:
  void ChangeCam(eng::GameObject* obj);
  eng::Connection changeCamConnection_;
};

}  // namespace game
