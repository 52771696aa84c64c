#pragma once
#include "game/modes/merge_clicker/ClickerUpgradeButton.h"

namespace game {

// The merge clicker's button that buys a level-one ball onto the next free slot. Buyable when the upgrade and
// the money allow it and a slot is free; it pays only for what it did.
class AddBallUpgradeButtonController : public ClickerUpgradeButton {
 public:
  ENG_TYPE(AddBallUpgradeButtonController)

 protected:
  [[nodiscard]] bool ModeAllows(const MergeClickerGameController& mode) const override;
  bool Act(MergeClickerGameController& mode) override;
};

}  // namespace game
