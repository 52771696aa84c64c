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
  }
  void OnEnable() override { snap_ = true; }
  void LateUpdate() override;

  // Retargets the rig; the next late step snaps to the new targets.
  void SetTargets(GameObject* followTarget, GameObject* lookAtTarget);
  // Where the rig is heading this frame: false when it has no follow target.
  [[nodiscard]] bool DesiredPosition(glm::vec3& out) const;

  Ref<GameObject> follow;
  Ref<GameObject> lookAt;
  glm::vec3 offset{0, 5, -10};
  OffsetSpace offsetSpace = OffsetSpace::Target;
  float positionDamping = 5;
  float rotationDamping = 5;

 private:
  bool snap_ = true;
};

}  // namespace eng
