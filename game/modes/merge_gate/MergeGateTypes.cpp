/*
 * Registers the merge gate mode's component types with the registry the caller passes in, one call
 * per type. A component added to this mode needs its own include and its own call here.
 */
#include "game/modes/merge_gate/MergeGateTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/modes/merge_gate/AddGateUpgradeButtonController.h"
#include "game/modes/merge_gate/HolderController.h"
#include "game/modes/merge_gate/MergeAreaController.h"
#include "game/modes/merge_gate/MergeGateController.h"
#include "game/modes/merge_gate/MergeGateGameController.h"

namespace game {

void RegisterMergeGateTypes(eng::TypeRegistry& r) {
  r.RegisterComponent<MergeGateGameController>();
  r.RegisterComponent<MergeAreaController>();
  r.RegisterComponent<HolderController>();
  r.RegisterComponent<MergeGateController>();
  r.RegisterComponent<AddGateUpgradeButtonController>();
}

}  // namespace game
