/*
 * Registers the components of the piston section: the pistons themselves, the gear machine with
 * its bar, the car-choice gate and the small effect props. As with any hand-kept list, a new
 * component type has to be added here as well as included above.
 */
#include "game/pistons/PistonTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/pistons/ActivateParticle.h"
#include "game/pistons/BubbleController.h"
#include "game/pistons/GearRotateController.h"
#include "game/pistons/MiniGameGateController.h"
#include "game/pistons/MiniGameLevelController.h"
#include "game/pistons/PistonEvolveController.h"
#include "game/pistons/PistonMovementManager.h"
#include "game/pistons/PistonTargetManager.h"

namespace game {

void RegisterPistonTypes(eng::TypeRegistry& r) {
  r.RegisterComponent<PistonEvolveController>();
  r.RegisterComponent<PistonMovementManager>();
  r.RegisterComponent<PistonTargetManager>();
  r.RegisterComponent<MiniGameLevelController>();
  r.RegisterComponent<MiniGameGateController>();
  r.RegisterComponent<GearRotateController>();
  r.RegisterComponent<ActivateParticle>();
  r.RegisterComponent<BubbleController>();
}

}  // namespace game
