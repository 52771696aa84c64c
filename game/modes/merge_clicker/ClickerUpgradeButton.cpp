/*
 * Wraps the general upgrade button with two questions that a subclass answers: whether the mode
 * allows the action, and whether the action happened. While enabled, the button checks itself
 * again each time the controller reports a finished ball or merge.
 */
#include "game/modes/merge_clicker/ClickerUpgradeButton.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/modes/merge_clicker/MergeClickerGameController.h"

namespace game {

void ClickerUpgradeButton::OnEnable() {
  UpgradeButtonController::OnEnable();
  completedSub_ =
      MergeClickerGameController::OnUpgradeButtonPressedCompleted.Subscribe([this] { CheckAvailability(); });
}

void ClickerUpgradeButton::OnDisable() {
  UpgradeButtonController::OnDisable();
  completedSub_.Disconnect();
}

void ClickerUpgradeButton::CheckAvailability() {
  // The upgrade's own look first (max, or by money); what the mode cannot do
  // turns a buyable button into the disabled look.
  UpgradeButtonController::CheckAvailability();
  const auto* b = gameObject()->GetComponent<eng::Button>();
  const auto* mode = MergeClickerGameController::instance.get();
  // Only a button the base left interactable is touched, so the maximum look stays as it is. A
  // missing controller counts as not allowed.
  if (b && b->IsInteractable() && !(mode && ModeAllows(*mode))) DisableButton();
}

void ClickerUpgradeButton::Upgrade() {
  if (!upgradeVar) return;
  MergeClickerGameController* mode = MergeClickerGameController::instance.get();
  if (!mode) {
    eng::Log::Error("Upgrade button " + gameObject()->Path() +
                    ": no merge clicker controller; nothing bought");
    return;
  }
  // The action comes before the base's Upgrade, so a failed action costs nothing.
  if (!Act(*mode)) return;
  UpgradeButtonController::Upgrade();
}

}  // namespace game
