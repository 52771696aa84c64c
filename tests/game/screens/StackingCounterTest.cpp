#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "game/core/GameController.h"
#include "game/core/Morvik.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/LevelCompletedPanel.h"
#include "game/screens/PanelManager.h"
#include "game/screens/PausePanel.h"
#include "tests/game/GameFixture.h"

using game::GameController;
using game::GamePlayPanel;
using game::PanelManager;

namespace {

// Money collected on the HUD counter ("onUI"), every credit recorded with its time.
struct Stacking : game::test::GameFixture {
  struct Credit {
    float amount;
    double at;
  };
  std::vector<Credit> credits;
  eng::Connection creditSub;
  float lastTotal = 0;

  void StartStacking() {
    MakeGame(1, LevelObjects(true, "UI/StartPanel", "RunnerGameController",
                             R"(, "moneyCollectSelection": "onUI")"));
    Boot("Level 1");
    PressStart();
    ASSERT_TRUE(PanelManager::IsPanelActive<GamePlayPanel>());
    lastTotal = Store().GetFloat("TotalCurrency");
    credits.clear();
    creditSub = GameController::OnTotalMoneyChanged.Subscribe([this] {
      const float total = Store().GetFloat("TotalCurrency");
      credits.push_back({total - lastTotal, engine->GetTime().unscaledTime});
      lastTotal = total;
    });
  }
  GamePlayPanel& Hud() { return *PanelManager::GetPanel<GamePlayPanel>(); }
  void Pickup(float amount) { GameController::instance->Collect(nullptr, amount, true, false); }
  void Advance(double seconds) { Frames(int(std::lround(seconds * 60))); }
  std::string CounterText() { return Hud().collectableCounterText->text; }
  bool CounterShown() { return Hud().collectableCounter->ActiveSelf(); }
  std::vector<eng::GameObject*> Coins() {
    std::vector<eng::GameObject*> out;
    for (auto* c : Hud().gameObject()->Children())
      if (c->Name() == "CollectableImage" && !c->DestroyPending()) out.push_back(c);
    return out;
  }
};

}  // namespace

TEST_F(Stacking, QuickPickupsGrowOneCounterThatBurstsIntoCoinsAndCreditsOnce) {
  StartStacking();
  const double t0 = engine->GetTime().unscaledTime;
  EXPECT_FALSE(CounterShown());
  for (const char* shown : {"+1", "+2", "+3"}) {
    Pickup(1);
    EXPECT_TRUE(CounterShown());
    EXPECT_EQ(CounterText(), shown);
    Advance(0.2);
  }
  // Last pickup at 0.4 s: punch 0.2 s, wait 1 s, then the burst.
  Advance(1.6 - 0.6 - 1.0 / 60);
  EXPECT_TRUE(CounterShown());
  EXPECT_TRUE(Coins().empty());
  Advance(2.0 / 60);
  EXPECT_FALSE(CounterShown());
  EXPECT_EQ(CounterText(), "+0");
  ASSERT_EQ(Coins().size(), 6u);
  EXPECT_TRUE(credits.empty());  // the credit comes 0.75 s after the burst

  // The coins end on the money display's icon, then go.
  Advance(0.98);
  const glm::vec2 icon = Hud().collectable->GetChild(1)->GetComponent<eng::RectTransform>()->ScreenPosition();
  for (auto* coin : Coins())
    EXPECT_LT(glm::distance(coin->GetComponent<eng::RectTransform>()->ScreenPosition(), icon), 12.0f);
  Advance(0.1);
  EXPECT_TRUE(Coins().empty());

  Advance(3);
  ASSERT_EQ(credits.size(), 1u);
  EXPECT_EQ(credits[0].amount, 3);
  EXPECT_NEAR(credits[0].at - t0, 0.4 + 0.2 + 1.0 + 0.75, 0.05);
  EXPECT_EQ(Hud().collectableText->text, game::Morvik::ConvertNumberToString(lastTotal, false));
}

TEST_F(Stacking, EveryAmountIsCreditedExactlyOnceWhateverTheTiming) {
  struct Expected {
    float amount;
    double at;  // seconds after the first pickup
  };
  struct Case {
    const char* name;
    std::vector<double> pickups;  // seconds after the first, 1 each
    std::vector<Expected> credits;
  };
  // A pickup's punch ends 0.2 s after it; the burst follows 1 s later and its
  // credit 0.75 s after that.
  const Case cases[] = {
      {"a punch ending mid-wait restarts the wait with the whole stack", {0, 0.6}, {{2, 2.55}}},
      {"a pickup just before the burst is in that burst, not in a second one", {0, 1.1}, {{2, 1.95}}},
      {"a pickup a frame before the burst too", {0, 1.18}, {{2, 1.95}}},
      {"a pickup after the burst starts a new stack", {0, 1.7}, {{1, 1.95}, {1, 3.65}}},
      {"two stacks in a row", {0, 0.1, 2.5, 2.6}, {{2, 2.05}, {2, 4.55}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir / "save");
    StartStacking();
    const float before = lastTotal;
    const double t0 = engine->GetTime().unscaledTime;
    double now = 0;
    for (double at : c.pickups) {
      Advance(at - now);
      now = at;
      Pickup(1);
    }
    Advance(8);
    ASSERT_EQ(credits.size(), c.credits.size());
    for (size_t i = 0; i < credits.size(); ++i) {
      EXPECT_EQ(credits[i].amount, c.credits[i].amount) << "credit " << i;
      EXPECT_NEAR(credits[i].at - t0, c.credits[i].at, 0.05) << "credit " << i;
    }
    EXPECT_EQ(Store().GetFloat("TotalCurrency"), before + float(c.pickups.size()));
    EXPECT_FALSE(CounterShown());
    EXPECT_EQ(Hud().StackedAmount(), 0);
  }
}

TEST_F(Stacking, HidingTheScreenMidStackCreditsItAtOnce) {
  struct Case {
    const char* name;
    void (*hide)(Stacking&);
    const char* screen;
  };
  const Case cases[] = {
      {"pause button", [](Stacking& t) { t.Press(t.Hud().pauseButton); }, "PausePanel"},
      {"level completed", [](Stacking&) { GameController::instance->LevelCompleted(); },
       "LevelCompletedPanel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir / "save");
    StartStacking();
    Pickup(5);
    Advance(0.5);
    c.hide(*this);
    ASSERT_STREQ(PanelManager::CurrentPanel()->TypeName(), c.screen);
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_EQ(credits[0].amount, 5);
    EXPECT_FALSE(CounterShown());
    // Money that comes while the screen is hidden has nothing to show: credited at once.
    Pickup(2);
    ASSERT_EQ(credits.size(), 2u);
    EXPECT_EQ(credits[1].amount, 2);
    Advance(4);
    EXPECT_EQ(credits.size(), 2u);
  }
  // Back from the pause screen nothing is left to credit.
  std::filesystem::remove_all(dir / "save");
  StartStacking();
  Pickup(5);
  Advance(0.5);
  Press(Hud().pauseButton);
  Press(PanelManager::GetPanel<game::PausePanel>()->tapToContinue);
  ASSERT_TRUE(PanelManager::IsPanelActive<GamePlayPanel>());
  Advance(4);
  ASSERT_EQ(credits.size(), 1u);
  EXPECT_EQ(credits[0].amount, 5);
}

TEST_F(Stacking, ARestartBeforeTheDelayedCreditStillCreditsOnce) {
  StartStacking();
  const float before = lastTotal;
  Pickup(4);
  Advance(1.3);  // burst at 1.2 s, its credit due at 1.95 s
  ASSERT_FALSE(CounterShown());
  ASSERT_TRUE(credits.empty());
  Press(Hud().retryButton);  // the reload comes on the next frame
  Frames(1);
  EXPECT_TRUE(PanelManager::IsPanelActive<game::StartPanel>());
  EXPECT_EQ(Store().GetFloat("TotalCurrency"), before + 4);
  Advance(3);
  EXPECT_EQ(Store().GetFloat("TotalCurrency"), before + 4);
}

TEST_F(Stacking, UnsavedPickupsGoToTheSessionCounterShownInTheMoneyText) {
  StartStacking();
  Store().SetFloat("TotalCurrency", 1000);
  GameController::instance->Collect(nullptr, 250, false, false);
  GameController::instance->Collect(nullptr, 250, false, false);
  EXPECT_EQ(CounterText(), "+500");
  Advance(3);
  EXPECT_EQ(GameController::instance->sessionCurrency->Value, 500);
  EXPECT_EQ(Store().GetFloat("TotalCurrency"), 1000);
  GameController::OnTotalMoneyChanged.Raise();
  EXPECT_EQ(Hud().collectableText->text, "1.5K");
}

// The coins are built with the level and wait out of sight on a shelf that
// outlives it: a burst takes kept ones and gives them back as it lands, so a
// pickup builds nothing, and the next level finds the same coins.
TEST_F(Stacking, BurstCoinsAreKeptImagesThatGoBackOnTheirShelf) {
  StartStacking();
  eng::GameObject* shelf = engine->Find("MoneyImagePool/CollectableImage");
  ASSERT_NE(shelf, nullptr);
  EXPECT_FALSE(shelf->ActiveInHierarchy());
  EXPECT_TRUE(shelf->Parent()->SurvivesSceneLoad());
  const std::vector<eng::GameObject*> kept(shelf->Children().begin(), shelf->Children().end());
  ASSERT_EQ(kept.size(), 12u);
  Pickup(1);
  Advance(1.3);  // punch and wait: the burst is out
  const std::vector<eng::GameObject*> flying = Coins();
  ASSERT_EQ(flying.size(), 6u);
  for (auto* coin : flying) {
    EXPECT_NE(std::find(kept.begin(), kept.end(), coin), kept.end()) << "a coin was built for the burst";
    EXPECT_TRUE(coin->ActiveInHierarchy());
    EXPECT_NEAR(coin->GetTransform().LocalScale().x, 0.9f, 1e-5f);
  }
  EXPECT_EQ(shelf->ChildCount(), 6u);
  Advance(1.5);
  EXPECT_TRUE(Coins().empty());
  EXPECT_EQ(shelf->ChildCount(), 12u);
  for (auto* coin : shelf->Children()) EXPECT_FALSE(coin->ActiveSelf());
}
