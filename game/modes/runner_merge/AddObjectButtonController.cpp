#include "game/modes/runner_merge/AddObjectButtonController.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameController.h"
#include "game/modes/runner_merge/RunnerMergeAreaController.h"
#include "game/modes/runner_merge/RunnerMergeGateController.h"

namespace game {

void AddObjectButtonController::VisitFields(eng::FieldVisitor& v) {
  UpgradeButtonController::VisitFields(v);
  v.Field("prefabObject", prefabObject);
}

void AddObjectButtonController::OnEnable() {
  // Not the base hook: fixed colours, and no check before the area controller has its holders.
  currentUpgradePrice = 0;
  moneyConnection_ = GameController::OnTotalMoneyChanged.Subscribe([this] { CheckAvailability(); });
  areaConnection_ = RunnerMergeAreaController::RunnerMergeAreaControllerInstantiated.Subscribe(
      [this] { CheckAvailability(); });
  placedConnection_ =
      RunnerMergeGateController::OnGateObjectPlaced.Subscribe([this] { CheckAvailability(); });
  enabledColor = {1, 1, 1, 1};
  disabledColor = {83.0f / 255, 83.0f / 255, 83.0f / 255, 1};
  SetButtonName();
  // A button shown after the area's first frame missed that check: without
  // one it would show no state and charge a price of 0.
  if (const RunnerMergeAreaController* area = RunnerMergeAreaController::instance.get();
      area && area->HoldersCollected())
    CheckAvailability();
}

void AddObjectButtonController::OnDisable() {
  UpgradeButtonController::OnDisable();
  moneyConnection_.Disconnect();
  areaConnection_.Disconnect();
  placedConnection_.Disconnect();
}

void AddObjectButtonController::CheckAvailability() {
  const RunnerMergeAreaController* area = RunnerMergeAreaController::instance.get();
  if (!area) {
    if (!reportedNoArea_)
      eng::Log::Error("Buy button " + gameObject()->Path() +
                      ": no RunnerMergeAreaController in the scene; the button is not checked");
    reportedNoArea_ = true;
    return;
  }
  UpgradeButtonController::CheckAvailability();
  const bool maxed =
      upgradeVar && upgradeVar->UpgradeMaxLevel != -1 && SavedLevel() > upgradeVar->UpgradeMaxLevel;
  // Money alone is not enough: the object needs a free merge-area holder.
  if (!maxed && !area->IsMergeAreaEmpty()) DisableButton();
}

void AddObjectButtonController::Upgrade() {
  RunnerMergeAreaController* area = RunnerMergeAreaController::instance.get();
  if (!area) {
    eng::Log::Error("Buy button " + gameObject()->Path() + ": no RunnerMergeAreaController; nothing bought");
    return;
  }
  area->CreateNewGate(prefabObject.name);
  UpgradeButtonController::Upgrade();
}

}  // namespace game
