/*
 * Fills in the collision shape of a sphere from its fields and the object's rotation and scale.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace eng {

void SphereCollider::Orient(glm::quat rotation, glm::vec3 scale, ColliderShape& s, glm::vec3& reach) const {
  const glm::vec3 a = glm::abs(scale);
  s.kind = ColliderShape::Kind::Sphere;
  s.center = rotation * (scale * center);
  s.axes = glm::mat3(1);
  s.halfExtents = glm::vec3(0);
  // Absolute values keep mirrored objects valid: radius 0.5 under scale (1, -3, 2) gives 1.5.
  s.radius = std::fabs(radius) * std::max({a.x, a.y, a.z});
  s.aligned = false;
  reach = glm::vec3(s.radius);
}

}  // namespace eng
