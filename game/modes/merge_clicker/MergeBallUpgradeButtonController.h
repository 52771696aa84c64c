#pragma once
#include "game/modes/merge_clicker/ClickerUpgradeButton.h"

namespace game {

// The merge clicker's button that merges the two oldest balls of the lowest level that has two. Buyable when
// the upgrade and the money allow it and some level below five has two balls; it pays only for what it did.
class MergeBallUpgradeButtonController : public ClickerUpgradeButton {
 public:
  ENG_TYPE(MergeBallUpgradeButtonController)

 protected:
  [[nodiscard]] bool ModeAllows(const MergeClickerGameController& mode) const override;
  bool Act(MergeClickerGameController& mode) override;
};

}  // namespace game
