#include "game/screens/GamePlayPanel.h"

#include "engine/core/Engine.h"
#include "game/core/GameController.h"

namespace game {

void GamePlayPanel::Initialize() {}

void GamePlayPanel::Show() {
  Panel::Show();
  OnGamePlayPanelShown.Raise();
}

void GamePlayPanel::Hide() {
  Panel::Hide();
  OnGamePlayPanelHide.Raise();
}

void GamePlayPanel::SlideCollectableImageOnScreen(eng::Transform*, const eng::TemplateRef&, float) {}

void GamePlayPanel::StackCollectableOnUI(const eng::TemplateRef&, float amount, float, bool saveCollectable) {
  if (auto* gc = GameController::instance.get()) gc->CreditCollectable(amount, saveCollectable);
}

void GamePlayPanel::RetryButtonPressed() { OnLevelRestart.Raise(); }

}  // namespace game
