/*
 * Raises the static race events by hand, as a car would, and checks what the gameplay HUD makes of
 * them: which parts become active, what the stat texts read and where the arrow stands. The HUD
 * reacts only while it is the shown screen, so the tests go through PressStart first. HUD parts
 * are found by child index, which ties these tests to the order of the children in the panel. The
 * last test covers the remote flag behind the economy button.
 */
#include <gmock/gmock.h>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/RemoteVariables.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/PanelManager.h"
#include "game/screens/PausePanel.h"
#include "game/screens/RaceHudEvents.h"
#include "tests/game/GameFixture.h"

using game::GamePlayPanel;
using game::PanelManager;
using game::RaceHudEvents;

namespace {

struct RaceHud : game::test::GameFixture {
  GamePlayPanel& Hud() { return *PanelManager::GetPanel<GamePlayPanel>(); }
  // The HUD child at a fixed place ("7/0/0").
  eng::GameObject* At(std::initializer_list<size_t> path) {
    // The path starts at the panel's first child, so {7, 0, 0} means child 7 of that, then its
    // first child, then that one's first child. A null on the way is carried to the result.
    eng::GameObject* g = Hud().gameObject()->GetChild(0);
    for (size_t i : path) g = g ? g->GetChild(i) : nullptr;
    return g;
  }
  std::string TextAt(std::initializer_list<size_t> path) { return At(path)->GetComponent<eng::Text>()->text; }
  glm::vec2 ArrowPosition() { return At({8, 0})->GetComponent<eng::RectTransform>()->GetAnchoredPosition(); }
};

}  // namespace

TEST_F(RaceHud, CarEventsDriveTheStatPanelRaceBarAndArrow) {
  MakeGame(1);
  Boot("Level 1");
  PressStart();
  // Part 7 waits for OnActivateStatUI, parts 8 and 9 for OnRaceStart.
  for (auto i : {7u, 8u, 9u}) EXPECT_FALSE(At({i})->ActiveSelf()) << i;
  RaceHudEvents::OnActivateStatUI.Raise();
  EXPECT_TRUE(At({7})->ActiveSelf());
  RaceHudEvents::OnSetSpeedStatUI.Raise("Lvl 3");
  RaceHudEvents::OnSetDurationStatUI.Raise("Lvl 5");
  EXPECT_EQ(TextAt({7, 0, 0}), "Lvl 3");
  EXPECT_EQ(TextAt({7, 1, 0}), "Lvl 5");
  RaceHudEvents::OnRaceStart.Raise();
  EXPECT_TRUE(At({8})->ActiveSelf());
  EXPECT_TRUE(At({9})->ActiveSelf());
  struct Case {
    float percent;
    glm::vec2 at;
  };
  // The arrow moves linearly over 900 units: x = -450 + 900 * percent, so 0.5 gives 0, and y stays
  // at -100. Going back from 1 to 0.5 shows that the value sets the position and is not added to
  // it.
  for (const Case& c : {Case{0, {-450, -100}}, Case{1, {450, -100}}, Case{0.5f, {0, -100}}}) {
    RaceHudEvents::OnSetArrowPos.Raise(c.percent);
    EXPECT_EQ(ArrowPosition(), c.at) << c.percent;
  }
  EXPECT_EQ(Errors(), "");
}

TEST_F(RaceHud, TheHudListensOnlyWhileItIsShown) {
  MakeGame(1);
  Boot("Level 1");
  EXPECT_EQ(RaceHudEvents::OnSetArrowPos.SubscriberCount(), 0u);  // start screen: hidden HUD
  // Raised while the HUD is hidden, so it is lost and not replayed when the HUD appears.
  RaceHudEvents::OnActivateStatUI.Raise();
  PressStart();
  EXPECT_FALSE(At({7})->ActiveSelf());
  RaceHudEvents::OnSetArrowPos.Raise(1);
  Press(Hud().pauseButton);
  // The arrow was left at 450 by the 1 above. A HUD still listening under the pause screen would
  // move it to -450.
  RaceHudEvents::OnSetArrowPos.Raise(0);
  RaceHudEvents::OnSetSpeedStatUI.Raise("Lvl 9");
  EXPECT_EQ(ArrowPosition(), glm::vec2(450, -100));
  EXPECT_NE(TextAt({7, 0, 0}), "Lvl 9");
  Press(PanelManager::GetPanel<game::PausePanel>()->tapToContinue);
  RaceHudEvents::OnSetArrowPos.Raise(0);
  EXPECT_EQ(ArrowPosition(), glm::vec2(-450, -100));
  // The HUD has now been shown twice. One subscriber each means that hiding it dropped the first
  // set.
  for (size_t n :
       {RaceHudEvents::OnActivateStatUI.SubscriberCount(), RaceHudEvents::OnSetArrowPos.SubscriberCount(),
        RaceHudEvents::OnSetSpeedStatUI.SubscriberCount(),
        RaceHudEvents::OnSetDurationStatUI.SubscriberCount()})
    EXPECT_EQ(n, 1u);
  // The HUD's endurance bar hears the race start as well.
  EXPECT_EQ(RaceHudEvents::OnRaceStart.SubscriberCount(), 2u);
}

TEST_F(RaceHud, TheEconomyButtonFollowsTheRemoteFlagOnlyToSwitchOn) {
  for (bool flag : {false, true}) {
    SCOPED_TRACE(flag);
    game::RemoteVariables::show_economy_button = flag;
    MakeGame(1);
    Boot("Level 1");
    PressStart();
    EXPECT_EQ(Hud().economyButton->ActiveSelf(), flag);
  }
  // The flag is static and outlives this game, so it is put back for the tests that follow.
  game::RemoteVariables::show_economy_button = false;
}
