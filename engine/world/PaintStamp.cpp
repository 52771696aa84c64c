#include "engine/world/PaintStamp.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/world/PaintableSurface.h"

namespace eng {

void PaintStamp::PaintBody(Collider* other) {
  if (!other || !other->gameObject()) return;
  const Rigidbody* body = other->attachedRigidbody();
  const GameObject* target = body ? body->gameObject() : other->gameObject();
  // A body stays in the booth for many steps: its surfaces are looked up again
  // only when it is another body or the hierarchy changed.
  const uint64_t version = GetEngine().HierarchyVersion();
  if (target != surfacesOf_ || version != surfacesAt_) {
    surfaces_.clear();
    target->GetComponentsInChildren(surfaces_);
    surfacesOf_ = target;
    surfacesAt_ = version;
  }
  for (PaintableSurface* s : surfaces_)
    if (s->IsActiveAndEnabled()) s->Paint(color);
}

}  // namespace eng
