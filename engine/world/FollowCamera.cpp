#include "engine/world/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

namespace eng {
namespace {
// Share of the gap closed this frame.
float Approach(float rate, float dt, bool snap) {
  if (snap || rate <= 0) return 1;
  return 1 - std::exp(-rate * dt);
}
}  // namespace

void FollowCamera::SetTargets(GameObject* followTarget, GameObject* lookAtTarget) {
  follow = followTarget;
  lookAt = lookAtTarget;
  snap_ = true;
}

bool FollowCamera::DesiredPosition(glm::vec3& out) const {
  const GameObject* f = follow.get();
  if (!f) return false;
  const Transform& t = f->GetTransform();
  out = t.Position() + (offsetSpace == OffsetSpace::Target ? t.Rotation() * offset : offset);
  return true;
}

void FollowCamera::LateUpdate() {
  const float dt = GetEngine().GetTime().deltaTime;
  Transform& me = transform();
  glm::vec3 goal;
  if (DesiredPosition(goal))
    me.SetPosition(glm::mix(me.Position(), goal, Approach(positionDamping, dt, snap_)));
  if (const GameObject* l = lookAt.get()) {
    const glm::vec3 d = l->GetTransform().Position() - me.Position();
    const float len = glm::length(d);
    if (len > 1e-6f) {
      const glm::vec3 dir = d / len;
      const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
      const float pitch = glm::degrees(std::asin(std::clamp(-dir.y, -1.0f, 1.0f)));
      const glm::quat want = Transform::FromEuler({pitch, yaw, 0});
      me.SetRotation(glm::slerp(me.Rotation(), want, Approach(rotationDamping, dt, snap_)));
    }
  }
  // Only a frame that saw a target counts as the snap.
  if (follow || lookAt) snap_ = false;
}

}  // namespace eng
