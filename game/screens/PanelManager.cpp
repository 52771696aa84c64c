/*
 * Prepares the listed screens at start, then switches between them. Switching ends in the pointer
 * form of ShowPanel, which can push the outgoing screen on the history, can hide it, and records
 * the new one as current; ShowLastPanelOnHistory pops that history to go back.
 */
#include "game/screens/PanelManager.h"

#include "engine/core/Engine.h"
#include "game/core/Data.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/PausePanel.h"

namespace game {

void PanelManager::Start() {
  if (IsDuplicate()) return;
  for (size_t i = 0; i < _panels.size(); ++i) {
    if (!_panels[i]) continue;
    _panels[i]->Initialize();
    _panels[i]->Hide();
  }
  if (_startingPanel) ShowPanel(_startingPanel.get(), false, false);
  OnPanelsInitialized.Raise();
}

void PanelManager::ShowPanel(Panel* panel, bool pushToStack, bool closeCurrentPanel) {
  if (!instance || !panel) return;
  if (Panel* cur = instance->_currentPanel.get()) {
    if (pushToStack) instance->_history.emplace_back(cur);
    if (closeCurrentPanel) cur->Hide();
  }
  // Show must come after Hide: the pause and settings screens set the time scale to 1 when
  // disabled and 0 when enabled, so the other order would let time run under the new screen.
  panel->Show();
  instance->_currentPanel = panel;
}

void PanelManager::ShowLastPanelOnHistory() {
  if (!instance || instance->_history.empty()) return;
  eng::Ref<Panel> top = instance->_history.back();
  instance->_history.pop_back();
  // The screen being left is not pushed; otherwise going back twice would only swap the same two
  // screens.
  ShowPanel(top.get(), false, true);
}

void PanelManager::OnApplicationPause(bool paused) {
  if (!paused || instance.get() != this) return;
  if (!IsPanelActive<GamePlayPanel>()) return;
  // When gameplay is also the starting screen, the first pause only sets this flag and opens
  // nothing.
  if (!Data::GetBool(Data::AppTrackingTransparencyShown, false) &&
      _startingPanel.get() == GetPanel<GamePlayPanel>()) {
    Data::SetBool(Data::AppTrackingTransparencyShown, true);
    return;
  }
  if (GetEngine().GetTime().timeScale != 0) ShowPanel<PausePanel>(true, true);
}

}  // namespace game
