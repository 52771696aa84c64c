#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// A sphere of `radius` around `center`; the largest axis of the object's scale
// scales the radius, so a squashed object keeps a round collider.
class SphereCollider : public Collider {
 public:
  ENG_TYPE(SphereCollider)
  SphereCollider() : Collider(&radius, 1) {}
  void VisitFields(FieldVisitor& v) override {
    Collider::VisitFields(v);
    v.Field("radius", radius);
  }

  float radius = 0.5f;

 private:
  void Orient(glm::quat rotation, glm::vec3 scale, ColliderShape& out, glm::vec3& reach) const override;
};

}  // namespace eng
