#pragma once
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace game {

// Sets up the rival row once: one model per slot, ranks counting down from the player's.
class EnemyCarsSpeedController : public eng::Component {
 public:
  ENG_TYPE(EnemyCarsSpeedController)
  void VisitFields(eng::FieldVisitor& v) override { v.Field("oneTime", oneTime); }
  void Start() override;

  bool oneTime = true;

 private:
  void SetSpeed(int rank);
};

}  // namespace game
