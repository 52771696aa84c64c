#include "game/modes/merge_clicker/AddBallUpgradeButtonController.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/modes/merge_clicker/MergeClickerGameController.h"

namespace game {

void AddBallUpgradeButtonController::OnEnable() {
  UpgradeButtonController::OnEnable();
  completedSub_ =
      MergeClickerGameController::OnUpgradeButtonPressedCompleted.Subscribe([this] { CheckAvailability(); });
}

void AddBallUpgradeButtonController::OnDisable() {
  UpgradeButtonController::OnDisable();
  completedSub_.Disconnect();
}

void AddBallUpgradeButtonController::CheckAvailability() {
  // The upgrade's own look first (max, or by money); a full row turns a
  // buyable button into the disabled look.
  UpgradeButtonController::CheckAvailability();
  const auto* b = gameObject()->GetComponent<eng::Button>();
  const auto* mode = MergeClickerGameController::instance.get();
  if (b && b->IsInteractable() && !(mode && mode->CanAddBall())) DisableButton();
}

void AddBallUpgradeButtonController::Upgrade() {
  if (!upgradeVar) return;
  MergeClickerGameController* mode = MergeClickerGameController::instance.get();
  if (!mode) {
    eng::Log::Error("Upgrade button " + gameObject()->Path() +
                    ": no merge clicker controller; nothing bought");
    return;
  }
  if (!mode->CreateBall(BallController::BallLevels::one, 0, 0, 0)) return;
  UpgradeButtonController::Upgrade();
}

}  // namespace game
