/*
 * Adds one input to the usual gameplay panel: a click on screenPressButton is passed to the merge
 * clicker controller, which runs the speed-up. The subscription lasts from Initialize to
 * OnDestroy.
 */
#include "game/modes/merge_clicker/ClickerGamePlayPanel.h"

#include "game/modes/merge_clicker/MergeClickerGameController.h"

namespace game {

void ClickerGamePlayPanel::VisitFields(eng::FieldVisitor& v) {
  GamePlayPanel::VisitFields(v);
  v.Field("screenPressButton", screenPressButton);
}

void ClickerGamePlayPanel::Initialize() {
  GamePlayPanel::Initialize();
  if (screenPressButton) pressSub_ = screenPressButton->onClick.Subscribe([this] { OnScreenPressed(); });
}

void ClickerGamePlayPanel::OnDestroy() {
  pressSub_.Disconnect();
  GamePlayPanel::OnDestroy();
}

void ClickerGamePlayPanel::OnScreenPressed() {
  // The controller is looked up on each press, so a press without one does nothing.
  if (auto* mode = MergeClickerGameController::instance.get()) mode->OnScreenPressed();
}

}  // namespace game
