#pragma once
#include <random>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"

namespace eng::test {

// A sphere or a box of random size on go, for the seeded random-field checks.
template <class Rng, class Dist>
Collider* AddRandomCollider(GameObject* go, bool sphere, Rng& rng, Dist& size) {
  if (sphere) {
    auto* s = go->AddComponent<SphereCollider>();
    s->radius = size(rng) * 0.5f;
    return s;
  }
  auto* b = go->AddComponent<BoxCollider>();
  b->size = {size(rng), size(rng), size(rng)};
  return b;
}

}  // namespace eng::test
