/*
 * Plays the particle effects found two levels below child 1, all in one call; a missing child or
 * effect is passed over.
 */
#include "game/runner/ExplosionController.h"

#include "engine/scene/GameObject.h"
#include "engine/world/ParticleEffect.h"

namespace game {

void ExplosionController::Explosion() {
  eng::GameObject* holder = gameObject()->GetChild(1);
  if (!holder) return;
  for (eng::GameObject* child : holder->Children())
    if (eng::GameObject* fx = child->GetChild(0))
      if (auto* effect = fx->GetComponent<eng::ParticleEffect>()) effect->Play();
}

}  // namespace game
