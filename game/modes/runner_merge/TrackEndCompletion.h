#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/world/SplineFollower.h"

namespace game {

// Completes the level when the run's follower reaches the far end of its
// track. Put it on the follower, or name one in `follower`.
class TrackEndCompletion : public eng::Component {
 public:
  ENG_TYPE(TrackEndCompletion)
  void VisitFields(eng::FieldVisitor& v) override { v.Field("follower", follower); }
  void Start() override;

  eng::Ref<eng::SplineFollower> follower;

 private:
  eng::Connection endConnection_;
};

}  // namespace game
