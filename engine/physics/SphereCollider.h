#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// A sphere of `radius` around `center`; the largest axis of the object's scale
// scales the radius, so a squashed object keeps a round collider.
class SphereCollider : public Collider {
 public:
  ENG_TYPE(SphereCollider)
  void VisitFields(FieldVisitor& v) override {
    Collider::VisitFields(v);
    v.Field("radius", radius);
  }
  [[nodiscard]] ColliderShape ShapeAt(const ColliderPose& pose) const override;

  float radius = 0.5f;
};

}  // namespace eng
