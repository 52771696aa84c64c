#pragma once
#include <glm/glm.hpp>

#include "engine/audio/SoundPlayer.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace eng {

// Bends the pitch of a looping sound with how fast its object moves, as an
// engine hums higher the faster it goes: minPitch at rest, maxPitch at
// fullSpeed world units per second and above, in between in proportion. The
// speed is measured from the object's world position each frame (so it follows
// whatever moves the object, a spline rider or a tween) and eased over
// `smoothing` seconds, so a knock or a teleport does not jolt the sound. A
// frame without game time (a pause) changes nothing.
class SpeedPitch : public Component {
 public:
  ENG_TYPE(SpeedPitch)
  void VisitFields(FieldVisitor& v) override;
  void OnEnable() override;
  void LateUpdate() override;

  // The pitch for speed (units per second), before smoothing.
  [[nodiscard]] float PitchFor(float speed) const;
  // The eased speed the pitch follows now.
  [[nodiscard]] float Speed() const { return speed_; }

  Ref<SoundPlayer> player;  // none: the SoundPlayer on this object
  float minPitch = 0.7f;
  float maxPitch = 1.6f;
  float fullSpeed = 30;
  float smoothing = 0.3f;  // seconds

 private:
  glm::vec3 last_{0};
  bool haveLast_ = false;
  float speed_ = 0;
};

}  // namespace eng
