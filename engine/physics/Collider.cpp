/*
 * Keeps a collider listed in the physics world while it is enabled, and works out its world volume
 * on request. A shape query composes the pose up the parent chain, then the subclass's Orient and
 * the shared Place turn it into a volume with bounds.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace eng {

Collider::~Collider() {
  // A collider freed without its disable step (a discarded build) must not stay listed.
  if (world_) world_->Unregister(this);
}

void Collider::OnEnable() {
  if (auto* w = PhysicsWorld::For(GetEngine())) w->Register(this);
}

void Collider::OnDisable() {
  if (world_) world_->Unregister(this);
}

Rigidbody* Collider::attachedRigidbody() const {
  // A disabled body does not end the search; a parent's enabled one can still be found.
  for (const GameObject* g = gameObject(); g; g = g->Parent())
    if (auto* b = g->GetComponent<Rigidbody>(); b && b->enabled()) return b;
  return nullptr;
}

ColliderPose Collider::PoseOf(const GameObject& go) {
  ColliderPose p;
  Compose<false>(go, p);
  return p;
}

ColliderShape Collider::ShapeAt(const ColliderPose& pose) const {
  ColliderShape s;
  glm::vec3 reach;
  // Orient leaves s.center relative to the object's position; Place reads it as the offset and
  // overwrites it.
  Orient(pose.rotation, pose.scale, s, reach);
  Place(s, pose.position, s.center, reach);
  return s;
}

ColliderShape Collider::WorldShape() const { return ShapeAt(PoseOf(*gameObject())); }

bool Collider::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit) const {
  const float len = glm::length(direction);
  // Written as a negation so that a NaN length is refused along with zero, before the division.
  if (!(len > 0) || !gameObject()) return false;
  const glm::vec3 dir = direction / len;
  float distance = 0;
  glm::vec3 normal{0};
  if (!PhysicsWorld::RayShape(WorldShape(), origin, dir, maxDistance, distance, normal)) return false;
  hit.collider = const_cast<Collider*>(this);
  hit.distance = distance;
  hit.point = origin + dir * distance;
  hit.normal = normal;
  return true;
}

}  // namespace eng
