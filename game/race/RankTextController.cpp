/*
 * Writes "#" and the rank into the Text on the same object, from two sources: the saved value at
 * Start and each RaceManager event received while enabled.
 */
#include "game/race/RankTextController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/Data.h"
#include "game/race/RaceManager.h"

namespace game {

void RankTextController::OnEnable() {
  rankConnection_ = RaceManager::OnRankTextUpdate.Subscribe([this](int rank) { ChangeText(rank); });
}

void RankTextController::OnDisable() { rankConnection_.Disconnect(); }

// Reading the prefs here fills the label even if the event was raised before this component
// subscribed.
void RankTextController::Start() { ChangeText(Data::Prefs().GetInt(Data::Rank, 0)); }

void RankTextController::ChangeText(int rank) {
  auto* label = gameObject()->GetComponent<eng::Text>();
  if (!label) {
    if (!reportedNoText_)
      eng::Log::Error("RankTextController " + gameObject()->Path() +
                      ": no Text on the object to show the rank");
    reportedNoText_ = true;
    return;
  }
  label->text = "#" + std::to_string(rank);
}

}  // namespace game
