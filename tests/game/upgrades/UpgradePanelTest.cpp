/*
 * Boots small levels and checks when the upgrade screen and its two buttons are visible, which
 * children it takes as buttons, and what it logs when it has nowhere to look for them. Each test
 * writes the game's content first and boots afterwards. From there it moves through the main
 * screens with PressStart, LevelCompleted and GameOver, or raises the start panel's events by
 * hand. Flags are combined as bits: a button is seen only on a main screen found both in its own
 * set and in the upgrade screen's set.
 */
#include <gmock/gmock.h>

#include "game/core/GameController.h"
#include "game/screens/PanelManager.h"
#include "game/upgrades/UpgradePanel.h"
#include "tests/game/upgrades/UpgradeFixture.h"

using game::GameController;
using game::Panel;
using game::PanelManager;
using game::UpgradePanel;

namespace {

struct UpgradeScreen : game::test::UpgradeFixture {
  // Asks for the state in the hierarchy, so a button under a hidden upgrade screen counts as
  // hidden whatever its own flags say.
  bool Shown(const char* path) { return engine->Find(path)->ActiveInHierarchy(); }
  // Upgrade screen, Power, Income.
  std::array<bool, 3> Visible() { return {Shown("UI/UpgradePanel"), Shown(kPower), Shown(kIncome)}; }
};

constexpr int kStart = Panel::startPanel, kPlay = Panel::gamePlayPanel, kDone = Panel::levelCompletedPanel,
              kOver = Panel::gameOverPanel;

}  // namespace

TEST_F(UpgradeScreen, ButtonsShowWithTheMainScreensInBothFlagSets) {
  using V = std::array<bool, 3>;
  // The three ints are flag sets; the four arrays hold what Visible() must return on each main
  // screen, in the order upgrade screen, Power, Income.
  struct Case {
    const char* name;
    int panel, power, income;
    V start, gameplay, completed, gameOver;
  };
  // In "level end screens" Income has kOver | kStart, yet it stays hidden on the start screen
  // because the upgrade screen itself has only kDone | kOver. On game over both sets share kOver,
  // so the result is {true, false, true}.
  const Case cases[] = {
      {"start only: a gameplay-only button stays hidden",
       kStart,
       kStart,
       kPlay,
       {true, true, false},
       {false, false, false},
       {false, false, false},
       {false, false, false}},
      {"start and gameplay, one button each",
       kStart | kPlay,
       kStart,
       kPlay,
       {true, true, false},
       {true, false, true},
       {false, false, false},
       {false, false, false}},
      {"level end screens",
       kDone | kOver,
       kDone,
       kOver | kStart,
       {false, false, false},
       {false, false, false},
       {true, true, false},
       {true, false, true}},
      {"every screen, every button",
       kStart | kPlay | kDone | kOver,
       15,
       15,
       {true, true, true},
       {true, true, true},
       {true, true, true},
       {true, true, true}},
      {"buttons in no set",
       kStart | kPlay,
       0,
       0,
       {true, false, false},
       {true, false, false},
       {false, false, false},
       {false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, a case would boot with the progress stored by the case before it.
    std::filesystem::remove_all(dir / "save");
    MakeUpgradeGame(c.power, c.income, c.panel);
    Boot("Level 1");
    EXPECT_EQ(Visible(), c.start);
    PressStart();
    EXPECT_EQ(Visible(), c.gameplay);
    GameController::instance->LevelCompleted();
    EXPECT_EQ(Visible(), c.completed);
    // The first run has ended in completion, so game over needs a new boot and a level in play.
    Boot("Level 1");
    PressStart();
    GameController::instance->GameOver();
    EXPECT_EQ(Visible(), c.gameOver);
    // Never the current screen of its own.
    EXPECT_STRNE(PanelManager::CurrentPanel()->TypeName(), "UpgradePanel");
    EXPECT_EQ(Errors(), "");
  }
}

TEST_F(UpgradeScreen, ListsOnlyButtonsUnderChildZeroAndTakesTheirPresses) {
  MakeUpgradeGame(ButtonJson("Power", kStart, -140) +
                  R"(, {"name": "Decor", "components": [{"type": "RectTransform"}]}, )" +
                  ButtonJson("Income", kStart, 140));
  Boot("Level 1");
  auto* screen = PanelManager::GetPanel<UpgradePanel>();
  ASSERT_NE(screen, nullptr);
  // Decor has no button controller and is left out, so Income is entry 1 of the list although it
  // is child 2.
  ASSERT_EQ(screen->upgradeButtons.size(), 2u);
  EXPECT_EQ(screen->upgradeButtons[0]->Path(), kPower);
  EXPECT_EQ(screen->upgradeButtons[1]->Path(), kIncome);
  // One common bit is enough: the screen has only the start flag here, and kStart | kOver still
  // matches.
  EXPECT_TRUE(screen->isSelected(kStart | kOver));
  EXPECT_FALSE(screen->isSelected(kPlay));
  // A button drawn over the start area takes the tap; the level does not start.
  SetMoney(100);
  // 100 is exactly Power's first price, so money equal to the price is enough to buy.
  Press(kPower);
  EXPECT_TRUE(PanelManager::IsPanelActive<game::StartPanel>());
  EXPECT_EQ(Store().GetInt("PowerLevel"), 2);
  // Hidden buttons do not listen to the money.
  PressStart();
  // Puts the stored level back while the button is hidden. A button that still listened would
  // redraw as level 1 on the money event, so the old "LEVEL 2" text proves that it did not.
  Store().SetInt("PowerLevel", 1);
  SetMoney(500);
  EXPECT_EQ(Label(kPower, "Level").text, "LEVEL 2");
}

TEST_F(UpgradeScreen, AScreenWithoutChildZeroIsReported) {
  MakeGame(1);
  // The scene holds nothing but a bare upgrade screen without children. It has no start panel
  // either, which is why the test raises that panel's events itself.
  Write("content/g/scenes/Level 1.json", R"({"scene": "Level 1", "objects": [
      {"name": "UI", "components": [{"type": "Canvas"}, {"type": "PanelManager", "_panels": ["UI/Bare"]}],
       "children": [{"name": "Bare", "components": [{"type": "RectTransform"},
                                                    {"type": "UpgradePanel", "upgradePanelShownPanels": 1}]}]}]})");
  Boot("Level 1");
  EXPECT_EQ(eng::Log::ErrorCount(), 1) << Errors();
  EXPECT_THAT(Errors(), testing::HasSubstr("UpgradePanel UI/Bare has no child 0"));
  // Its screens' events still show and hide it.
  game::StartPanel::OnStartPanelShown.Raise();
  EXPECT_TRUE(engine->Find("UI/Bare")->ActiveSelf());
  game::StartPanel::OnStartPanelHide.Raise();
  EXPECT_FALSE(engine->Find("UI/Bare")->ActiveSelf());
}
