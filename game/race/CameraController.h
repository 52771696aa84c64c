#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/world/FollowCamera.h"

namespace game {

// The camera rig: at the car swap it plays its car view and points its follow
// camera (on child 1) at the new car, gliding over `swapBlend` seconds; at the
// race start it glides to `raceOffset` over `raceBlend`. `carOffset` is the
// rig's offset from the swap on; either is used only when not zero.
class CameraController : public eng::Component {
 public:
  ENG_TYPE(CameraController)
  void VisitFields(eng::FieldVisitor& v) override {
    v.Field("target", target);
    v.Field("swapBlend", swapBlend);
    v.Field("raceBlend", raceBlend);
    v.Field("carOffset", carOffset);
    v.Field("raceOffset", raceOffset);
  }
  void OnEnable() override;
  void OnDisable() override;

  static constexpr const char* kCarCamState = "CarCam";

  eng::Ref<eng::GameObject> target;
  float swapBlend = 0;  // seconds; 0 cuts
  float raceBlend = 0;
  glm::vec3 carOffset{0};
  glm::vec3 raceOffset{0};

 private:
  void ChangeCam(eng::GameObject* obj);
  void RaceStarted();
  [[nodiscard]] eng::FollowCamera* Rig() const;
  eng::Connection changeCamConnection_, raceStartConnection_;
};

}  // namespace game
