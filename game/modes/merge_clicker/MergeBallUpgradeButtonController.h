#pragma once
#include "engine/core/GameEvent.h"
#include "game/upgrades/UpgradeButtonController.h"

namespace game {

// The merge clicker's button that merges the two oldest balls of the lowest level that has two. Buyable when
// the upgrade and the money allow it and some level below five has two balls; it pays only for what it did.
class MergeBallUpgradeButtonController : public UpgradeButtonController {
 public:
  ENG_TYPE(MergeBallUpgradeButtonController)
  void OnEnable() override;
  void OnDisable() override;
  void CheckAvailability() override;
  void Upgrade() override;

 private:
  eng::Connection completedSub_;
};

}  // namespace game
