#pragma once
#include <vector>

#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace game {

class BallController;

// What a ball earns: at the end of each bounce, the amount listed for its
// level, into the merge clicker controller's income (paid once a second).
// Faster bounces earn faster.
class BallIncome : public eng::Component {
 public:
  ENG_TYPE(BallIncome)
  void VisitFields(eng::FieldVisitor& v) override { v.Field("amountPerLevel", amountPerLevel); }
  void Awake() override;
  void OnDestroy() override { bounceSub_.Disconnect(); }

  // Per ball level, from level one.
  std::vector<float> amountPerLevel;

 private:
  void Bounced(const BallController& ball);
  eng::Connection bounceSub_;
  bool reportedShortList_ = false;
};

}  // namespace game
