#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace eng {

ColliderShape SphereCollider::ShapeAt(const ColliderPose& pose) const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = pose.position + pose.rotation * (pose.scale * center);
  const glm::vec3 a = glm::abs(pose.scale);
  s.radius = std::fabs(radius) * std::max({a.x, a.y, a.z});
  s.boundsMin = s.center - glm::vec3(s.radius);
  s.boundsMax = s.center + glm::vec3(s.radius);
  return s;
}

}  // namespace eng
