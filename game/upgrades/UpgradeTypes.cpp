#include "game/upgrades/UpgradeTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/upgrades/UpgradeButtonController.h"
#include "game/upgrades/UpgradePanel.h"

namespace game {

void RegisterUpgradeTypes(eng::TypeRegistry& r) {
  r.RegisterComponent<UpgradeButtonController>();
  r.RegisterComponent<UpgradePanel>();
}

}  // namespace game
