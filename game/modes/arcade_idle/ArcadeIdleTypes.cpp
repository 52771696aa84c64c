/*
 * Enters the arcade idle mode's two asset kinds and five components in the registry it is handed,
 * in one call that keeps no state. ZoneController gets no entry of its own here; the two zone
 * components that derive from it do.
 */
#include "game/modes/arcade_idle/ArcadeIdleTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/modes/arcade_idle/ArcadeIdleGameController.h"
#include "game/modes/arcade_idle/ArcadeIdleResources.h"
#include "game/modes/arcade_idle/BuildingGoals.h"
#include "game/modes/arcade_idle/CollectZoneController.h"
#include "game/modes/arcade_idle/GenerateZoneController.h"
#include "game/modes/arcade_idle/IdlePlayerController.h"
#include "game/modes/arcade_idle/MaxTextController.h"

namespace game {

void RegisterArcadeIdleTypes(eng::TypeRegistry& r) {
  r.RegisterAsset<ArcadeIdleResources>();
  r.RegisterAsset<BuildingGoals>();
  r.RegisterComponent<ArcadeIdleGameController>();
  r.RegisterComponent<IdlePlayerController>();
  r.RegisterComponent<CollectZoneController>();
  r.RegisterComponent<GenerateZoneController>();
  r.RegisterComponent<MaxTextController>();
}

}  // namespace game
