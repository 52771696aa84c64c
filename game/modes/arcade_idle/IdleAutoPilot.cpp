#include "game/modes/arcade_idle/IdleAutoPilot.h"

#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"
#include "game/modes/arcade_idle/CollectZoneController.h"
#include "game/modes/arcade_idle/GenerateZoneController.h"
#include "game/modes/arcade_idle/IdlePlayerController.h"

namespace game {
namespace {

constexpr float kArrived = 0.3f;    // world units from the zone's middle
constexpr float kDeflection = 300;  // pixels: beyond any handle range, full speed

// Open needs of a kind over every building, less what is already carried.
int StillWanted(const std::vector<GenerateZoneController*>& buildings, const IdlePlayerController& player,
                const ArcadeIdleResources* kind) {
  int n = 0;
  for (auto* b : buildings)
    for (auto& e : b->neededResources)
      if (e.resource.get() == kind && e.need > 0) n += e.need;
  for (auto& r : player.collectedResources)
    if (r.resource.get() == kind) --n;
  return n;
}

}  // namespace

void IdleAutoPilot::Release(eng::Engine& engine) {
  if (!held_) return;
  engine.GetInput().QueuePointerUp(pointer_);
  held_ = false;
}

void IdleAutoPilot::Tick(eng::Engine& engine) {
  auto* player = engine.FindObjectOfType<IdlePlayerController>();
  if (!player || !player->joystick || !player->joystick->gameObject()->ActiveInHierarchy()) return;
  std::vector<CollectZoneController*> producers;
  std::vector<GenerateZoneController*> buildings;
  for (auto* r : engine.Roots()) {
    r->GetComponentsInChildren(producers);
    r->GetComponentsInChildren(buildings);
  }
  const glm::vec3 at = player->transform().Position();
  const eng::GameObject* target = nullptr;
  float best = 1e30f;
  auto consider = [&](const eng::Component* zone) {
    const float d = glm::distance(zone->transform().Position() * glm::vec3(1, 0, 1), at * glm::vec3(1, 0, 1));
    if (d < best) {
      best = d;
      target = zone->gameObject();
    }
  };
  // The nearest producer of something still wanted while there is room; else
  // (full, or nothing left worth fetching) the nearest building that takes a carried item.
  if (player->isAvailableForResource())
    for (auto* p : producers)
      if (p->resourceData && StillWanted(buildings, *player, p->resourceData.get()) > 0) consider(p);
  if (!target || !player->isAvailableForResource())
    for (auto* b : buildings)
      for (auto& r : player->collectedResources)
        for (auto& e : b->neededResources)
          if (e.resource.get() == r.resource.get() && e.need > 0) consider(b);
  if (!target) {
    Release(engine);
    return;
  }
  const glm::vec3 to = target->GetTransform().Position() - at;
  const glm::vec2 flat(to.x, to.z);
  if (glm::length(flat) < kArrived) {
    Release(engine);
    return;
  }
  const std::optional<glm::vec2> centre = eng::UiSystem::ScreenCentreOf(player->joystick->gameObject());
  if (!centre) return;
  if (!held_) {
    pointer_ = *centre;
    engine.GetInput().QueuePointerDown(pointer_);
    held_ = true;
    return;
  }
  // Screen up walks +z, screen right +x.
  pointer_ = *centre + glm::normalize(flat) * kDeflection;
  engine.GetInput().QueuePointerMove(pointer_);
}

}  // namespace game
