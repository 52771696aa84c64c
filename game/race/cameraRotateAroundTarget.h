#pragma once
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace game {

// Free orbit camera around a target, turned by pointer motion and zoomed by the wheel.
class cameraRotateAroundTarget : public eng::Component {
 public:
  ENG_TYPE(cameraRotateAroundTarget)
  void VisitFields(eng::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  static float ClampAngle(float angle, float min, float max);

  eng::Ref<eng::GameObject> target;
  float distance = 10;
  float xSpeed = 250;
  float ySpeed = 120;
  int yMinLimit = -20;
  int yMaxLimit = 80;
  int zoomRate = 25;
  float yOffset = 0;
  float x = 0;
  float y = 0;
};

}  // namespace game
