/*
 * Checks that a rank-up event improves the saved rank by one, stopping at 1, and that the manager,
 * the store and the label agree afterwards. The rank must be stored before Build, because the
 * frame it steps is when the label takes its first text. The events are static, so they reach
 * whichever components exist.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/core/Data.h"
#include "game/race/RaceManager.h"
#include "game/race/RankTextController.h"
#include "game/runner/PlayerController.h"
#include "tests/game/race/RaceScene.h"

namespace {

struct Rank : game::test::RaceScene {
  eng::Text* label = nullptr;
  game::RaceManager* manager = nullptr;
  void Build() {
    manager = Make("Race")->AddComponent<game::RaceManager>();
    eng::GameObject* l = Make("RankLabel");
    label = l->AddComponent<eng::Text>();
    l->AddComponent<game::RankTextController>();
    Frames(1);
  }
};

TEST_F(Rank, EachMarkerImprovesTheSavedRankDownToOne) {
  struct Case {
    int saved, markers, rank;
    const char* text;
  };
  // With rank 2 and three markers the rank goes 2, 1, 1, 1.
  const Case cases[] = {
      {500, 3, 497, "#497"},
      {2, 3, 1, "#1"},
      {1, 2, 1, "#1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    game::Data::Prefs().SetInt(game::Data::Rank, c.saved);
    Build();
    EXPECT_EQ(label->text, "#" + std::to_string(c.saved));
    for (int i = 0; i < c.markers; ++i) game::PlayerController::OnRankUp.Raise();
    EXPECT_EQ(manager->currentRank, c.rank);
    EXPECT_EQ(label->text, c.text);
    EXPECT_EQ(game::Data::Prefs().GetInt(game::Data::Rank, -1), c.rank);
    // Both objects go before the next case builds its own, or the static event could reach two
    // managers.
    engine.Destroy(manager->gameObject());
    engine.Destroy(label->gameObject());
    Frames(1);
  }
}

TEST_F(Rank, ADisabledManagerIgnoresMarkers) {
  game::Data::Prefs().SetInt(game::Data::Rank, 40);
  Build();
  manager->SetEnabled(false);
  game::PlayerController::OnRankUp.Raise();
  EXPECT_EQ(game::Data::Prefs().GetInt(game::Data::Rank, -1), 40);
  EXPECT_EQ(label->text, "#40");
}

// The log holds one error in total after a first frame and a later update.
TEST_F(Rank, LabelWithoutTextIsReportedOnce) {
  Make("Bare")->AddComponent<game::RankTextController>();
  Frames(1);
  game::RaceManager::OnRankTextUpdate.Raise(3);
  EXPECT_EQ(Errors(), 1);
}

}  // namespace
