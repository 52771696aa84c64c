/*
 * Lets the shared upgrade button buy a ball: it is allowed while a slot is free, and pressing it
 * asks the controller for a level-one ball.
 */
#include "game/modes/merge_clicker/AddBallUpgradeButtonController.h"

#include "game/modes/merge_clicker/MergeClickerGameController.h"

namespace game {

bool AddBallUpgradeButtonController::ModeAllows(const MergeClickerGameController& mode) const {
  return mode.CanAddBall();
}

bool AddBallUpgradeButtonController::Act(MergeClickerGameController& mode) {
  // The three zeros go unused, because CreateBall makes a level-one ball at its slot. The returned
  // pointer becomes the bool: no ball means false, so nothing is paid.
  return mode.CreateBall(BallController::BallLevels::one, 0, 0, 0);
}

}  // namespace game
