#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// A box of `size` around `center`, turned and scaled with its object.
class BoxCollider : public Collider {
 public:
  ENG_TYPE(BoxCollider)
  BoxCollider() : Collider(&size.x, 3) {}
  void VisitFields(FieldVisitor& v) override {
    Collider::VisitFields(v);
    v.Field("size", size);
  }

  glm::vec3 size{1};

 private:
  void Orient(glm::quat rotation, glm::vec3 scale, ColliderShape& out, glm::vec3& reach) const override;
};

}  // namespace eng
