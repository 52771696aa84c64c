#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace eng {

class PaintableSurface;

// A paint booth: its object carries a trigger collider (the stamp volume).
// While a body is inside, every active PaintableSurface of the body takes
// `color` at once, on each physics step of the contact (so a colour set
// mid-pass shows); after the body leaves, the surfaces keep the colour.
//
// The body is the object of the rigid body the touching collider moves with,
// or the collider's own object when it has none; its surfaces are those on it
// and anywhere under it. So a car body without a collider of its own is
// painted through the car's collider.
class PaintStamp : public Component {
 public:
  ENG_TYPE(PaintStamp)
  void VisitFields(FieldVisitor& v) override { v.Field("color", color); }
  void OnTriggerEnter(Collider* other) override { PaintBody(other); }
  void OnTriggerStay(Collider* other) override { PaintBody(other); }

  glm::vec4 color{1, 1, 1, 1};

 private:
  void PaintBody(Collider* other);
  // Reused, and pooled: the first contact of a stamp woken in play takes no heap block.
  std::vector<PaintableSurface*, PoolAllocator<PaintableSurface*>> surfaces_;
  // Whose surfaces those are, at which hierarchy version.
  const GameObject* surfacesOf_ = nullptr;
  uint64_t surfacesAt_ = ~0ull;
};

}  // namespace eng
