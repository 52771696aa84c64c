#pragma once
#include "engine/core/GameEvent.h"
#include "game/upgrades/UpgradeButtonController.h"

namespace game {

// The merge clicker's button that buys a level-one ball onto the next free slot. Buyable when the upgrade and
// the money allow it and a slot is free; it pays only for what it did.
class AddBallUpgradeButtonController : public UpgradeButtonController {
 public:
  ENG_TYPE(AddBallUpgradeButtonController)
  void OnEnable() override;
  void OnDisable() override;
  void CheckAvailability() override;
  void Upgrade() override;

 private:
  eng::Connection completedSub_;
};

}  // namespace game
