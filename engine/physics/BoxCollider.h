#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// A box of `size` around `center`, turned and scaled with its object.
class BoxCollider : public Collider {
 public:
  ENG_TYPE(BoxCollider)
  void VisitFields(FieldVisitor& v) override {
    Collider::VisitFields(v);
    v.Field("size", size);
  }
  [[nodiscard]] ColliderShape ShapeAt(const ColliderPose& pose) const override;

  glm::vec3 size{1};
};

}  // namespace eng
