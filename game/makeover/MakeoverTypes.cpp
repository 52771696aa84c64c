/*
 * Registers the eight concrete makeover components, so that each can be created by the engine's
 * type registry.
 */
#include "game/makeover/MakeoverTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/makeover/CleanGateController.h"
#include "game/makeover/NitroGateController.h"
#include "game/makeover/PaintGateController.h"
#include "game/makeover/PoolGateController.h"
#include "game/makeover/PumpGateController.h"
#include "game/makeover/SpoilerAddController.h"
#include "game/makeover/SpoilerGateController.h"
#include "game/makeover/TireGateController.h"

namespace game {

// MakeoverGate itself is not listed: its BuffKind is pure virtual, so no object of it can be made.
// A new gate derived from it needs its own line here.
void RegisterMakeoverTypes(eng::TypeRegistry& r) {
  r.RegisterComponent<CleanGateController>();
  r.RegisterComponent<PaintGateController>();
  r.RegisterComponent<PoolGateController>();
  r.RegisterComponent<TireGateController>();
  r.RegisterComponent<NitroGateController>();
  r.RegisterComponent<SpoilerGateController>();
  r.RegisterComponent<SpoilerAddController>();
  r.RegisterComponent<PumpGateController>();
}

}  // namespace game
