#include "game/modes/merge_clicker/MergeBallUpgradeButtonController.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/modes/merge_clicker/MergeClickerGameController.h"

namespace game {

void MergeBallUpgradeButtonController::OnEnable() {
  UpgradeButtonController::OnEnable();
  completedSub_ =
      MergeClickerGameController::OnUpgradeButtonPressedCompleted.Subscribe([this] { CheckAvailability(); });
}

void MergeBallUpgradeButtonController::OnDisable() {
  UpgradeButtonController::OnDisable();
  completedSub_.Disconnect();
}

void MergeBallUpgradeButtonController::CheckAvailability() {
  // The upgrade's own look first (max, or by money); no pair to merge turns a
  // buyable button into the disabled look.
  UpgradeButtonController::CheckAvailability();
  const auto* b = gameObject()->GetComponent<eng::Button>();
  const auto* mode = MergeClickerGameController::instance.get();
  if (b && b->IsInteractable() && !(mode && mode->CanMerge())) DisableButton();
}

void MergeBallUpgradeButtonController::Upgrade() {
  if (!upgradeVar) return;
  MergeClickerGameController* mode = MergeClickerGameController::instance.get();
  if (!mode) {
    eng::Log::Error("Upgrade button " + gameObject()->Path() +
                    ": no merge clicker controller; nothing bought");
    return;
  }
  if (!mode->MergeBalls()) return;
  UpgradeButtonController::Upgrade();
}

}  // namespace game
