#include "engine/physics/BoxCollider.h"

namespace eng {

ColliderShape BoxCollider::ShapeAt(const ColliderPose& pose) const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = pose.position + pose.rotation * (pose.scale * center);
  s.axes = glm::mat3_cast(pose.rotation);
  s.aligned = s.axes == glm::mat3(1);
  s.halfExtents = glm::abs(size * pose.scale) * 0.5f;
  const glm::vec3 reach = glm::abs(s.axes[0]) * s.halfExtents.x + glm::abs(s.axes[1]) * s.halfExtents.y +
                          glm::abs(s.axes[2]) * s.halfExtents.z;
  s.boundsMin = s.center - reach;
  s.boundsMax = s.center + reach;
  return s;
}

}  // namespace eng
