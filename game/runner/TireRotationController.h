#pragma once
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace game {

// Spins its object about x, one loop of `rotation` degrees per second, for as long as it is enabled.
class TireRotationController : public eng::Component {
 public:
  ENG_TYPE(TireRotationController)
  void VisitFields(eng::FieldVisitor& v) override { v.Field("rotation", rotation); }
  void OnEnable() override;
  void OnDisable() override;

  float rotation = 360;
};

}  // namespace game
