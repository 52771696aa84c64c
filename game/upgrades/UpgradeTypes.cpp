/*
 * Registers the component types of the upgrade screen and the developer editor with the registry
 * it is given. It keeps no state of its own.
 */
#include "game/upgrades/UpgradeTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/upgrades/ButtonData.h"
#include "game/upgrades/ListLayout.h"
#include "game/upgrades/SetVariables.h"
#include "game/upgrades/UpgradeButtonController.h"
#include "game/upgrades/UpgradePanel.h"
#include "game/upgrades/VariableManager.h"
#include "game/upgrades/VariablesData.h"

namespace game {

void RegisterUpgradeTypes(eng::TypeRegistry& r) {
  r.RegisterComponent<UpgradeButtonController>();
  r.RegisterComponent<UpgradePanel>();
  r.RegisterComponent<VariablesData>();
  r.RegisterComponent<VariableManager>();
  r.RegisterComponent<ButtonData>();
  r.RegisterComponent<SetVariables>();
  r.RegisterComponent<ListLayout>();
}

}  // namespace game
