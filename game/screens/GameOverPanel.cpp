#include "game/screens/GameOverPanel.h"

namespace game {

void GameOverPanel::Initialize() {}

void GameOverPanel::Show() {
  Panel::Show();
  onGameOverPanelShown.Raise();
}

void GameOverPanel::Hide() {
  Panel::Hide();
  onGameOverPanelHide.Raise();
}

void GameOverPanel::RestartButtonPressed() { OnRestartButtonPressed.Raise(); }

}  // namespace game
