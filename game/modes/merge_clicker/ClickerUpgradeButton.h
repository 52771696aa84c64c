#pragma once
#include "engine/core/GameEvent.h"
#include "game/upgrades/UpgradeButtonController.h"

namespace game {

class MergeClickerGameController;

// What the merge clicker's two buttons share: re-checked whenever a ball is
// made or merged, buyable only when the mode allows the action too, and
// paying only when the action happened.
class ClickerUpgradeButton : public UpgradeButtonController {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void CheckAvailability() override;
  void Upgrade() override;

 protected:
  [[nodiscard]] virtual bool ModeAllows(const MergeClickerGameController& mode) const = 0;
  // True when something was made or merged, so the purchase is paid.
  virtual bool Act(MergeClickerGameController& mode) = 0;

 private:
  eng::Connection completedSub_;
};

}  // namespace game
