#include "game/screens/LevelCompletedPanel.h"

namespace game {

void LevelCompletedPanel::Initialize() {}

void LevelCompletedPanel::Show() {
  Panel::Show();
  OnLevelCompletedPanelShown.Raise();
}

void LevelCompletedPanel::Hide() {
  Panel::Hide();
  OnLevelCompletedPanelHide.Raise();
}

void LevelCompletedPanel::NextLevelButtonPressed() { OnNextLevelButtonPressed.Raise(); }

}  // namespace game
