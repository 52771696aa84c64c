/*
 * Sells a new gate from a button and keeps that button in step with the free slots of the grid.
 * While enabled it checks again whenever a gate lands, a merge ends or the area has collected its
 * holders, on top of the checks of the base class. A check that would enable the button passes
 * through EnableButton, which turns it off instead when the grid has no room.
 */
#include "game/modes/merge_gate/AddGateUpgradeButtonController.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/modes/merge_gate/MergeAreaController.h"
#include "game/modes/merge_gate/MergeGateController.h"

namespace game {

void AddGateUpgradeButtonController::OnEnable() {
  UpgradeButtonController::OnEnable();
  placedSub_ = MergeGateController::OnGateObjectPlaced.Subscribe([this] { CheckAvailability(); });
  holdersSub_ = MergeAreaController::HoldersCollected.Subscribe([this] { CheckAvailability(); });
}

void AddGateUpgradeButtonController::OnDisable() {
  UpgradeButtonController::OnDisable();
  // Both handlers capture this, so they are disconnected whenever the button is disabled.
  placedSub_.Disconnect();
  holdersSub_.Disconnect();
}

void AddGateUpgradeButtonController::Upgrade() {
  // The gate is made before the base upgrade runs, so a missing area, a missing template or a full
  // grid ends the purchase here.
  MergeAreaController* area = MergeAreaController::instance.get();
  // No gate made, nothing paid.
  if (!area || !area->CreateNewGate()) return;
  UpgradeButtonController::Upgrade();
}

// The base check enables on money alone; a full grid keeps the button off.
void AddGateUpgradeButtonController::EnableButton() {
  MergeAreaController* area = MergeAreaController::instance.get();
  if (!area && !reportedNoArea_) {
    reportedNoArea_ = true;
    eng::Log::Error("Buy button \"" + gameObject()->Path() + "\": no MergeAreaController in the scene");
  }
  if (area && area->IsMergeAreaEmpty())
    UpgradeButtonController::EnableButton();
  else
    DisableButton();
}

}  // namespace game
