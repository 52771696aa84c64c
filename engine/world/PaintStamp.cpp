#include "engine/world/PaintStamp.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/world/PaintableSurface.h"

namespace eng {

void PaintStamp::PaintBody(Collider* other) {
  if (!other || !other->gameObject()) return;
  const Rigidbody* body = other->attachedRigidbody();
  const GameObject* target = body ? body->gameObject() : other->gameObject();
  surfaces_.clear();
  target->GetComponentsInChildren(surfaces_);
  for (PaintableSurface* s : surfaces_)
    if (s->IsActiveAndEnabled()) s->Paint(color);
}

}  // namespace eng
