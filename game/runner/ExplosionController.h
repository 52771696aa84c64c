#pragma once
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace game {

// A prop that bursts: every child of its child 1 holds an effect at its own child 0.
// Nothing calls it from code; the scene does (an animation event or a button).
class ExplosionController : public eng::Component {
 public:
  ENG_TYPE(ExplosionController)
  void Explosion();
};

}  // namespace game
