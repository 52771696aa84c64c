#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace eng {

void BoxCollider::Orient(glm::quat rotation, glm::vec3 scale, ColliderShape& s, glm::vec3& reach) const {
  const glm::mat3 m = glm::mat3_cast(rotation);
  const glm::vec3 h = glm::abs(size * scale) * 0.5f;
  s.kind = ColliderShape::Kind::Box;
  s.center = m * (scale * center);
  s.axes = m;
  s.halfExtents = h;
  s.radius = 0;
  // A unit diagonal in a rotation matrix leaves no room for anything else.
  s.aligned = m[0].x == 1 && m[1].y == 1 && m[2].z == 1;
  reach = glm::abs(m[0]) * h.x + glm::abs(m[1]) * h.y + glm::abs(m[2]) * h.z;
}

}  // namespace eng
