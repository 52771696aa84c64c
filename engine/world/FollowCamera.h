#pragma once
#include <glm/glm.hpp>
#include <string_view>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace eng {

// Whether a camera rig's offset turns with its follow target.
enum class OffsetSpace { Target, World };
template <>
struct EnumTraits<OffsetSpace> {
  static constexpr std::string_view names[] = {"Target", "World"};
};

// A camera rig: keeps its object at `offset` from the `follow` target (in the
// target's frame or the world's) and turns it to look at the `lookAt` target.
// Runs in the late step, after everything has moved for the frame. Damping
// values are rates per second: each frame closes 1 - exp(-rate * dt) of the
// gap, so the motion is the same at any frame rate; 0 snaps. The first frame
// after enabling (or after SetTargets) snaps too, so a rig never swoops in
// from where the scene left it. Without a target the rig holds still.
// With `smoothTime` above 0 the position follows as a critically damped spring
// of that time instead, so a target that jumps back (a knockback) is followed
// without a jolt, and the rig aims as from where it is heading, so its lag
// never tilts the view. BlendTargets glides to new targets instead of
// snapping; Shake adds a fading tremble on top, never into the follow itself.
//
//   {"type": "FollowCamera", "follow": "Player", "lookAt": "Player",
//    "offset": [0, 6, -9], "positionDamping": 6, "rotationDamping": 8}
class FollowCamera : public Component {
 public:
  ENG_TYPE(FollowCamera)
  void VisitFields(FieldVisitor& v) override {
    v.Field("follow", follow);
    v.Field("lookAt", lookAt);
    v.Field("offset", offset);
    v.Field("offsetSpace", offsetSpace);
    v.Field("positionDamping", positionDamping);
    v.Field("rotationDamping", rotationDamping);
    v.Field("smoothTime", smoothTime);
  }
  void OnEnable() override { snap_ = true; }
  void LateUpdate() override;

  // Retargets the rig; the next late step snaps to the new targets.
  void SetTargets(GameObject* followTarget, GameObject* lookAtTarget);
  // Retargets the rig and eases from the view it shows now to the new one over
  // `seconds` (0 snaps, as SetTargets).
  void BlendTargets(GameObject* followTarget, GameObject* lookAtTarget, float seconds);
  // Trembles the view by up to `amplitude` world units, fading over `seconds`;
  // a shake during another keeps the stronger of the two.
  void Shake(float amplitude, float seconds);
  [[nodiscard]] bool IsBlending() const { return blendTime_ > 0; }
  [[nodiscard]] glm::vec3 ShakeOffset() const { return shakeOffset_; }
  // Where the rig is heading this frame: false when it has no follow target.
  [[nodiscard]] bool DesiredPosition(glm::vec3& out) const;

  Ref<GameObject> follow;
  Ref<GameObject> lookAt;
  glm::vec3 offset{0, 5, -10};
  OffsetSpace offsetSpace = OffsetSpace::Target;
  float positionDamping = 5;
  float rotationDamping = 5;
  float smoothTime = 0;  // seconds; 0: the damping rate above

 private:
  [[nodiscard]] glm::vec3 Follow(glm::vec3 from, glm::vec3 goal, float dt, bool snap);
  [[nodiscard]] glm::quat Aim(glm::vec3 from, glm::quat current, float dt, bool snap) const;

  bool snap_ = true;
  glm::vec3 velocity_{0};  // of the spring
  // The blend: the view it started from, how far along, and the follow it heads for.
  glm::vec3 blendFromPos_{0};
  glm::quat blendFromRot_{1, 0, 0, 0};
  float blendTime_ = 0, blendAge_ = 0;
  glm::vec3 followPos_{0};
  glm::quat followRot_{1, 0, 0, 0};
  // The shake: what was added last frame (taken off before following), strength and clock.
  glm::vec3 shakeOffset_{0};
  float shakeAmplitude_ = 0, shakeTime_ = 0, shakeAge_ = 0;
};

}  // namespace eng
