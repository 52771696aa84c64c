/*
 * Ties one pair of callbacks to the show and hide events of the main screens chosen by a bit set.
 * Follow walks a fixed table and keeps each connection in the slot of its table row; Stop cuts
 * them all.
 */
#include "game/screens/MainScreenFollower.h"

#include <iterator>

#include "game/screens/GameOverPanel.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/LevelCompletedPanel.h"
#include "game/screens/Panel.h"
#include "game/screens/StartPanel.h"

namespace game {

void MainScreenFollower::Follow(int flags, const std::function<void()>& shown,
                                const std::function<void()>& hidden) {
  struct Pair {
    int flag;
    eng::GameEvent<>* shown;
    eng::GameEvent<>* hidden;
  };
  // Row order sets the subscription order, and the row count must not exceed the size of shown_
  // and hidden_.
  const Pair pairs[] = {
      {Panel::startPanel, &StartPanel::OnStartPanelShown, &StartPanel::OnStartPanelHide},
      {Panel::gamePlayPanel, &GamePlayPanel::OnGamePlayPanelShown, &GamePlayPanel::OnGamePlayPanelHide},
      {Panel::gameOverPanel, &GameOverPanel::onGameOverPanelShown, &GameOverPanel::onGameOverPanelHide},
      {Panel::levelCompletedPanel, &LevelCompletedPanel::OnLevelCompletedPanelShown,
       &LevelCompletedPanel::OnLevelCompletedPanelHide},
  };
  // Without this, a screen dropped from the new flags would stay subscribed in its old slot.
  Stop();
  for (size_t i = 0; i < std::size(pairs); ++i) {
    if (!(flags & pairs[i].flag)) continue;
    shown_[i] = pairs[i].shown->Subscribe(shown);
    hidden_[i] = pairs[i].hidden->Subscribe(hidden);
  }
}

void MainScreenFollower::Stop() {
  for (auto& c : shown_) c.Disconnect();
  for (auto& c : hidden_) c.Disconnect();
}

}  // namespace game
