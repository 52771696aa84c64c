/*
 * Boots a small game and checks how the panel manager picks the current screen, keeps a history of
 * screens to return to and reacts to application pause notices. MakeGame has to come before Boot,
 * and the manager is queried only after Boot, once the scene with its panels exists. Tests then
 * switch panels directly through ShowPanel and ShowLastPanelOnHistory, or indirectly by sending
 * pause notices to the engine. Results are read back as type names, as active flags on the UI
 * objects and as the length of the history.
 */
#include <gmock/gmock.h>

#include "game/core/Data.h"
#include "game/core/GameController.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/PanelManager.h"
#include "game/screens/PausePanel.h"
#include "game/screens/SettingsPanel.h"
#include "game/screens/StartPanel.h"
#include "tests/game/GameFixture.h"

using game::PanelManager;
using game::test::GameFixture;

namespace {

struct Screens : GameFixture {
  std::string Current() {
    return PanelManager::CurrentPanel() ? PanelManager::CurrentPanel()->TypeName() : "none";
  }
};

}  // namespace

TEST_F(Screens, FirstFrameHidesAllShowsTheStartingScreenAndAnnouncesIt) {
  MakeGame(1);
  int ready = 0;
  // Subscribed before Boot because the event is raised during it; a later subscriber would still
  // count 0.
  auto c = PanelManager::OnPanelsInitialized.Subscribe([&] { ++ready; });
  Boot("Level 1");
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(Current(), "StartPanel");
  EXPECT_TRUE(engine->Find("UI/StartPanel")->ActiveSelf());
  for (const char* p :
       {"GamePlayPanel", "LevelCompletedPanel", "GameOverPanel", "PausePanel", "SettingsPanel"})
    EXPECT_FALSE(engine->Find(std::string("UI/") + p)->ActiveSelf()) << p;
}

TEST_F(Screens, HistoryReturnsThroughOverlays) {
  MakeGame(1);
  Boot("Level 1");
  int gameplayShown = 0;
  auto c = game::GamePlayPanel::OnGamePlayPanelShown.Subscribe([&] { ++gameplayShown; });
  PanelManager::ShowPanel<game::GamePlayPanel>(false, true);
  PanelManager::ShowPanel<game::PausePanel>(true, true);
  PanelManager::ShowPanel<game::SettingsPanel>(true, true);
  // Leaving the start screen with false as the first argument remembers nothing. The two overlays
  // opened with true leave GamePlayPanel and then PausePanel behind, which makes 2.
  EXPECT_EQ(PanelManager::instance->_history.size(), 2u);
  PanelManager::ShowLastPanelOnHistory();
  EXPECT_EQ(Current(), "PausePanel");
  PanelManager::ShowLastPanelOnHistory();
  EXPECT_EQ(Current(), "GamePlayPanel");
  EXPECT_EQ(gameplayShown, 2);  // shown again, with its event
  EXPECT_TRUE(PanelManager::instance->_history.empty());
  PanelManager::ShowLastPanelOnHistory();  // empty history: stays
  EXPECT_EQ(Current(), "GamePlayPanel");
  EXPECT_FALSE(engine->Find("UI/PausePanel")->ActiveSelf());
}

TEST_F(Screens, ApplicationPauseRule) {
  struct Case {
    const char* name;
    const char* starting;
    bool trackingShown;  // saved flag before the pause
    bool inGameplay;
    const char* after;
    bool flagAfter;
  };
  // A pause during gameplay opens the pause screen, with one exception: if gameplay is also the
  // starting screen and the flag is still false, gameplay stays and the flag turns true instead.
  const Case cases[] = {
      {"fresh install, starts in gameplay", "UI/GamePlayPanel", false, true, "GamePlayPanel", true},
      {"prompt already shown", "UI/GamePlayPanel", true, true, "PausePanel", true},
      {"starts on the start screen", "UI/StartPanel", false, true, "PausePanel", false},
      {"not in gameplay", "UI/StartPanel", false, false, "StartPanel", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the flag saved by one row would carry over into the next.
    std::filesystem::remove_all(dir / "save");
    MakeGame(1, LevelObjects(true, c.starting));
    Boot("Level 1");
    game::Data::SetBool(game::Data::AppTrackingTransparencyShown, c.trackingShown);
    // Only the third row gets here: it starts on the start screen but has to be paused in
    // gameplay.
    if (c.inGameplay && Current() != "GamePlayPanel")
      PanelManager::ShowPanel<game::GamePlayPanel>(false, true);
    engine->SendApplicationPause(true);
    engine->SendApplicationPause(false);  // resume notices are ignored
    EXPECT_EQ(Current(), c.after);
    EXPECT_EQ(game::Data::GetBool(game::Data::AppTrackingTransparencyShown, false), c.flagAfter);
  }
}

TEST_F(Screens, PauseWhilePausedOrFrozenDoesNothing) {
  MakeGame(1);
  Boot("Level 1");
  PanelManager::ShowPanel<game::GamePlayPanel>(false, true);
  engine->GetTime().timeScale = 0;
  engine->SendApplicationPause(true);
  EXPECT_EQ(Current(), "GamePlayPanel");
  engine->GetTime().timeScale = 1;
  engine->SendApplicationPause(true);
  EXPECT_EQ(Current(), "PausePanel");
  engine->SendApplicationPause(true);
  EXPECT_EQ(Current(), "PausePanel");
  // The second notice must not push PausePanel on top of itself, so only GamePlayPanel is
  // remembered.
  EXPECT_EQ(PanelManager::instance->_history.size(), 1u);
}

TEST_F(Screens, MissingKindsAndNoStartingScreen) {
  // The manager has an empty panel list and no starting screen. Initialization is still announced
  // once, and asking for an absent kind of panel changes nothing.
  MakeGame(1, R"([{"name": "UI", "components": [{"type": "PanelManager", "_panels": []}]}])");
  int ready = 0;
  auto c = PanelManager::OnPanelsInitialized.Subscribe([&] { ++ready; });
  Boot("Level 1");
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(PanelManager::GetPanel<game::GamePlayPanel>(), nullptr);
  PanelManager::ShowPanel<game::GamePlayPanel>(false, true);
  EXPECT_FALSE(PanelManager::IsPanelActive<game::GamePlayPanel>());
  EXPECT_EQ(Current(), "none");
}
