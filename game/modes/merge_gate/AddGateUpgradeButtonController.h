#pragma once
#include "engine/core/GameEvent.h"
#include "game/upgrades/UpgradeButtonController.h"

namespace game {

// The buy button of the merge gate level: buys a gate onto the first free
// merge-area holder, and is enabled only while one is free and the money does.
class AddGateUpgradeButtonController : public UpgradeButtonController {
 public:
  ENG_TYPE(AddGateUpgradeButtonController)
  void OnEnable() override;
  void OnDisable() override;
  void Upgrade() override;
  void EnableButton() override;

 private:
  // The base re-checks on money changes itself.
  eng::Connection placedSub_, holdersSub_;
  bool reportedNoArea_ = false;
};

}  // namespace game
