/*
 * Lets the shared upgrade button merge balls: CanMerge decides whether it is buyable, and
 * MergeBalls reports whether a merge began.
 */
#include "game/modes/merge_clicker/MergeBallUpgradeButtonController.h"

#include "game/modes/merge_clicker/MergeClickerGameController.h"

namespace game {

bool MergeBallUpgradeButtonController::ModeAllows(const MergeClickerGameController& mode) const {
  return mode.CanMerge();
}

bool MergeBallUpgradeButtonController::Act(MergeClickerGameController& mode) { return mode.MergeBalls(); }

}  // namespace game
