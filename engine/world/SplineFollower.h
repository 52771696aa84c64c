#pragma once
#include <glm/glm.hpp>

#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/world/Spline.h"

namespace eng {

// Carries its object along a Spline: every frame, while `follow` is set, it
// moves `followSpeed` world units per second of game time (negative runs
// back), places the object on the curve (shifted by `offset`: x to the side,
// y up) and turns it so its +z looks along the curve (yaw and pitch, no
// roll). An open track stops at its ends; reaching the far end raises
// onEndReached once (again only after the fraction has been set back). A
// closed track wraps around. The fraction starts at `startFraction` on the
// first frame unless SetPercent chose one earlier.
//
//   {"type": "SplineFollower", "spline": "Track", "followSpeed": 8}
class SplineFollower : public Component {
 public:
  ENG_TYPE(SplineFollower)
  void VisitFields(FieldVisitor& v) override {
    v.Field("spline", spline);
    v.Field("followSpeed", followSpeed);
    v.Field("startFraction", startFraction);
    v.Field("follow", follow);
    v.Field("offset", offset);
  }
  void Start() override;
  void Update() override;

  // Fraction of the track, 0 at its start and 1 at its end.
  [[nodiscard]] double GetPercent() const { return placed_ ? fraction_ : double(startFraction); }
  // Jumps there now (clamped to [0, 1]; wrapped on a closed track) and places the object.
  void SetPercent(double fraction);
  // Places the object at the current fraction.
  void ApplyPose();

  Ref<Spline> spline;
  float followSpeed = 0;
  float startFraction = 0;
  bool follow = true;
  glm::vec2 offset{0};
  GameEvent<> onEndReached;

 private:
  double fraction_ = 0;
  bool placed_ = false;  // fraction_ holds the fraction (set or started)
  bool endRaised_ = false;
  // What the last placement came from and wrote: a follower standing still on
  // an unchanged track, that nobody else moved, is not placed again.
  struct Placement {
    const Spline* spline = nullptr;
    uint64_t builds = 0, epoch = 0, hierarchy = ~0ull;
    double fraction = 0;
    glm::vec2 offset{0};
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
  } placement_;
};

}  // namespace eng
