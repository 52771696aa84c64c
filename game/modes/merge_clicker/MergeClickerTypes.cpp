/*
 * Registers the merge clicker's six component types with the registry passed in.
 * ClickerUpgradeButton is not among them: it is abstract, with ModeAllows and Act left pure, so
 * only its two subclasses can be created.
 */
#include "game/modes/merge_clicker/MergeClickerTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/modes/merge_clicker/AddBallUpgradeButtonController.h"
#include "game/modes/merge_clicker/BallController.h"
#include "game/modes/merge_clicker/BallIncome.h"
#include "game/modes/merge_clicker/ClickerGamePlayPanel.h"
#include "game/modes/merge_clicker/MergeBallUpgradeButtonController.h"
#include "game/modes/merge_clicker/MergeClickerGameController.h"

namespace game {

void RegisterMergeClickerTypes(eng::TypeRegistry& r) {
  r.RegisterComponent<MergeClickerGameController>();
  r.RegisterComponent<BallController>();
  r.RegisterComponent<BallIncome>();
  r.RegisterComponent<ClickerGamePlayPanel>();
  r.RegisterComponent<AddBallUpgradeButtonController>();
  r.RegisterComponent<MergeBallUpgradeButtonController>();
}

}  // namespace game
