#pragma once
#include "engine/data/FieldVisitor.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Component.h"

namespace game {

// A money pickup on the track.
class MoneyCollectableController : public eng::Component {
 public:
  ENG_TYPE(MoneyCollectableController)
  void VisitFields(eng::FieldVisitor& v) override { v.Field("moneyAmount", moneyAmount); }
  void Start() override { boxCollider = gameObject()->GetComponent<eng::BoxCollider>(); }
  // Called by the car on contact; a second touch gives nothing.
  void MoneyCollected();
  [[nodiscard]] bool Collected() const { return collected_; }

  float moneyAmount = 1;
  eng::BoxCollider* boxCollider = nullptr;

 private:
  bool collected_ = false;
};

}  // namespace game
