#include "game/screens/StartPanel.h"

#include "engine/core/Engine.h"
#include "game/core/Data.h"
#include "game/core/EventController.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/PanelManager.h"

namespace game {

void StartPanel::Initialize() {}

void StartPanel::Show() {
  Panel::Show();
  OnStartPanelShown.Raise();
}

void StartPanel::Hide() {
  Panel::Hide();
  OnStartPanelHide.Raise();
}

void StartPanel::Update() {
  // Until the start area widget exists, a press anywhere on the screen starts.
  if (GetEngine().GetInput().GetMouseButtonDown() && PanelManager::CurrentPanel() == this)
    StartGameButtonClicked();
}

void StartPanel::StartGameButtonClicked() {
  PanelManager::ShowPanel<GamePlayPanel>(false, true);
  EventController::SendLevelStartedEvent(Data::Prefs().GetInt(Data::Level, 1));
  OnLevelStarted.Raise();
}

}  // namespace game
