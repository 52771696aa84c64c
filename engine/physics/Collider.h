#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace eng {

class PhysicsWorld;
class Rigidbody;
struct RaycastHit;

// An object's world pose with its lossy scale (the product of the scales up
// the chain, as Transform::LossyScale gives it).
struct ColliderPose {
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1};
};

// A collider's volume in world space: an oriented box or a sphere, with its
// axis-aligned bounds.
struct ColliderShape {
  enum class Kind { Box, Sphere };
  Kind kind = Kind::Box;
  glm::vec3 center{0};
  glm::mat3 axes{1};         // box: unit local axes in world space, one per column
  glm::vec3 halfExtents{0};  // box
  float radius = 0;          // sphere
  bool aligned = false;      // box turned with the world's axes: its bounds are exact
  glm::vec3 boundsMin{0};
  glm::vec3 boundsMax{0};
};

// Base of the physics volumes. A collider takes part in the physics world
// while it is enabled on an active object; switching it off (or its object)
// ends its contacts at once, without an end callback. Trigger colliders report
// contacts (OnTriggerEnter / Stay / Exit on the components of both objects);
// solid ones only push rigid bodies out of each other.
class Collider : public Component {
 public:
  ENG_BASE_TYPE(Collider)
  ~Collider() override;
  void VisitFields(FieldVisitor& v) override {
    v.Field("isTrigger", isTrigger);
    v.Field("center", center);
  }
  void OnEnable() override;
  void OnDisable() override;
  // A collider does not hear its own contacts; the components beside it do.
  void OnTriggerEnter(Collider*) final {}
  void OnTriggerStay(Collider*) final {}
  void OnTriggerExit(Collider*) final {}

  // The nearest enabled rigid body on this object or up its parents; none if
  // the collider is static.
  [[nodiscard]] Rigidbody* attachedRigidbody() const;
  // The volume as the transforms stand now.
  [[nodiscard]] ColliderShape WorldShape() const;
  // The volume for a given pose of the object.
  [[nodiscard]] ColliderShape ShapeAt(const ColliderPose& pose) const;
  // A ray against this collider alone (direction need not be unit length). A
  // ray that starts inside the volume does not hit it. False when missed.
  bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit) const;

  // World pose of an object, walking its parents once.
  [[nodiscard]] static ColliderPose PoseOf(const GameObject& go);

  bool isTrigger = false;
  glm::vec3 center{0};  // in the object's local space

 protected:
  Collider(const float* extent, uint32_t count) : extent_(extent), extentCount_(count) {}

 private:
  friend class PhysicsWorld;
  // The part of the volume that only turning or scaling changes: every field
  // of out, with its center taken from the object's position, and the half
  // size of its bounds. An object that only travels keeps it, so the world
  // keeps it too.
  virtual void Orient(glm::quat rotation, glm::vec3 scale, ColliderShape& out, glm::vec3& reach) const = 0;
  // The object's pose, unless the collider is off or something up its chain
  // waits to be destroyed. Here rather than out of line: the world asks it of
  // every collider every step.
  bool LivePose(ColliderPose& pose) const {
    return enabled() && !DestroyPending() && gameObject() && Compose<true>(*gameObject(), pose);
  }
  // Composed by hand rather than through matrices. With kLive it gives up on
  // an inactive object or one waiting to be destroyed, up the whole chain.
  template <bool kLive>
  static bool Compose(const GameObject& go, ColliderPose& p) {
    if (kLive && (go.DestroyPending() || !go.ActiveSelf())) return false;
    const Transform& t = go.GetTransform();
    p = {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    for (const GameObject* a = go.Parent(); a; a = a->Parent()) {
      if (kLive && (a->DestroyPending() || !a->ActiveSelf())) return false;
      const Transform& at = a->GetTransform();
      p.position = at.LocalPosition() + at.LocalRotation() * (at.LocalScale() * p.position);
      p.rotation = at.LocalRotation() * p.rotation;
      p.scale = at.LocalScale() * p.scale;
    }
    return true;
  }
  // Moves an oriented volume to the object's position.
  static void Place(ColliderShape& s, glm::vec3 position, glm::vec3 offset, glm::vec3 reach) {
    s.center = position + offset;
    s.boundsMin = s.center - reach;
    s.boundsMax = s.center + reach;
  }

  // The subclass's own size fields, so the world sees them edited. Read in
  // place rather than through a virtual call: the world looks at them for
  // every collider every step.
  const float* extent_;
  uint32_t extentCount_;
  PhysicsWorld* world_ = nullptr;  // set while registered
  uint32_t slot_ = 0;
  uint32_t id_ = 0;  // new on every registration, so stale contacts never match
};

}  // namespace eng
