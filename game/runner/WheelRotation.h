#pragma once
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace game {

// A wheel prop steered with the arrow keys: it keeps rolling and turns while a key is held.
class WheelRotation : public eng::Component {
 public:
  ENG_TYPE(WheelRotation)
  void VisitFields(eng::FieldVisitor& v) override { v.Field("rotationSpeed", rotationSpeed); }
  void Update() override;

  float rotationSpeed = 5;  // kept for content; the roll and turn are fixed

 private:
  void StartRotation(float yRotation);
};

}  // namespace game
