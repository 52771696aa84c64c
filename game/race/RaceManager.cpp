#include "game/race/RaceManager.h"

#include "game/core/Data.h"
#include "game/runner/PlayerController.h"

namespace game {

void RaceManager::OnEnable() {
  rankUpConnection_ = PlayerController::OnRankUp.Subscribe([this] { RankUp(); });
}

void RaceManager::OnDisable() { rankUpConnection_.Disconnect(); }

void RaceManager::Start() {
  currentRank = Data::Prefs().GetInt(Data::Rank, 0);
  OnRankTextUpdate.Raise(currentRank);
}

void RaceManager::RankUp() {
  if (currentRank < 2) return;
  currentRank -= 1;
  // Written at once, so the next level's rivals are drawn from the new rank.
  eng::Store& prefs = Data::Prefs();
  prefs.SetInt(Data::Rank, currentRank);
  prefs.Save();
  OnRankTextUpdate.Raise(currentRank);
}

}  // namespace game
