/*
 * Runs small generated games through whole sessions: first start, level start, completion,
 * failure, restart and quit, with checks on the save store, the panels, the log and the active
 * scene. Button presses are imitated by raising the panels' static events, which the game
 * controller subscribes to. A scene change happens on a later frame, so tests step frames after
 * asking for one and fetch the controller again, because the load replaces it. Seeding, duplicate
 * controllers and money still in flight get their own tests, several of which boot again to see
 * what was really saved.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "engine/store/Store.h"
#include "game/core/Data.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/core/RemoteVariables.h"
#include "game/core/RunnerGameController.h"
#include "game/screens/GameOverPanel.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/LevelCompletedPanel.h"
#include "game/screens/PanelManager.h"
#include "game/screens/StartPanel.h"
#include "tests/game/GameFixture.h"

using game::Data;
using game::GameController;
using game::PanelManager;
using game::test::GameFixture;
using ::testing::ElementsAre;

namespace {

struct Flow : GameFixture {
  // Fetched through the static instance on each call; a reference kept across a scene load would
  // belong to the old controller.
  GameController& Gc() { return *GameController::instance; }
  // The gameplay panel must be up before a test completes the level, since a completion on the
  // start screen is ignored.
  void StartLevel() {
    PressStart();
    ASSERT_TRUE(PanelManager::IsPanelActive<game::GamePlayPanel>());
  }
};

}  // namespace

TEST_F(Flow, FirstRunSeedsEveryKeyOnceAndVersionLast) {
  MakeGame(3);
  Boot("Level 1");
  auto& s = Store();
  EXPECT_EQ(s.GetInt("Level"), 1);
  EXPECT_EQ(s.GetInt("Rank"), 500);
  EXPECT_EQ(s.GetInt("PistonLevel"), 1);
  EXPECT_EQ(s.GetFloat("TotalCurrency"), 250);
  EXPECT_EQ(s.GetString("Sound"), "Enabled");
  EXPECT_EQ(s.GetString("Vibration"), "Enabled");
  EXPECT_EQ(s.GetInt("PowerLevel"), 1);
  EXPECT_EQ(s.GetFloat("PowerAmount"), 2);
  EXPECT_EQ(s.GetFloat("IncomeAmount"), 1.5f);
  EXPECT_TRUE(s.HasKey("AppTrackingTransparencyShown"));
  EXPECT_EQ(s.GetFloat("Version"), 1);
  EXPECT_FALSE(s.HasKey("CurrentCharacter"));
  // A seeded store is never seeded again, even with keys missing.
  s.DeleteKey("Rank");
  // Version stays in the store, and that alone keeps the next boot from seeding; neither the
  // missing rank nor the changed level matters.
  s.SetInt("Level", 7);
  s.Save();
  Boot("Level 1");
  EXPECT_FALSE(Store().HasKey("Rank"));
  EXPECT_EQ(Store().GetInt("Level"), 7);
}

// A QA script's set-saved (or a switch flipped in a menu) before the first level ever started is kept;
// seeding fills in the rest.
TEST_F(Flow, FirstRunSeedingKeepsValuesWrittenBeforeIt) {
  MakeGame(3);
  {
    eng::Store before;
    // The block closes this store before the game opens the same file. No version is written, so
    // the boot still counts as the first run.
    before.Open((dir / "save" / "progress.db").string());
    before.SetFloat("TotalCurrency", 300);
    before.SetString("Sound", "Disabled");
  }
  Boot("Level 1");
  EXPECT_EQ(Store().GetFloat("TotalCurrency"), 300);
  EXPECT_EQ(Store().GetString("Sound"), "Disabled");
  EXPECT_EQ(Store().GetInt("Level"), 1);
  EXPECT_EQ(Store().GetFloat("PowerAmount"), 2);
  EXPECT_EQ(Store().GetFloat("Version"), 1);
}

TEST_F(Flow, SeedingWithoutUpgradesAndWithSharedNames) {
  // The saved keys are built from UpgradeName, not from the asset's name. Power and Power2
  // therefore share PowerLevel and PowerAmount, and the amount ends as 9 instead of 2.
  Write("content/common/assets/vars.json", R"({"assets": [
    {"type": "FloatVariable", "name": "Session"}, {"type": "FloatVariable", "name": "Start"},
    {"type": "UpgradeVariable", "name": "Power", "UpgradeName": "Power", "InitialValue": 2},
    {"type": "UpgradeVariable", "name": "Power2", "UpgradeName": "Power", "InitialValue": 9}]})");
  std::string objects = LevelObjects();
  // 19 is the length of the list being replaced, brackets and quotes included; the list swapped
  // out further down has the same length. If the text were not found, replace would throw.
  objects.replace(objects.find(R"(["Power", "Income"])"), 19, R"(["Power", "Power2"])");
  MakeGame(1, objects);
  Boot("Level 1");
  EXPECT_EQ(Store().GetFloat("PowerAmount"), 9);  // the later one wins

  // Without a save the second boot is a first run again, this time with no upgrades to seed.
  std::filesystem::remove_all(dir / "save");
  objects.replace(objects.find(R"(["Power", "Power2"])"), 19, "[]");
  MakeGame(1, objects);
  Boot("Level 1");
  EXPECT_FALSE(Store().HasKey("PowerLevel"));
  EXPECT_EQ(Store().GetFloat("Version"), 1);
}

TEST(LevelSceneRule, CyclesThroughTheLevelScenes) {
  struct Case {
    int level, scenes, scene;
  };
  // The scene count includes two scenes that are not levels, so the cycle is scenes - 2 long. 12
  // scenes make 10 levels: level 11 wraps to 1 and level 20 is 10. With 5 scenes there are 3
  // levels, and level 6 falls on the third.
  const Case cases[] = {{1, 3, 1},   {4, 3, 1},    {1, 12, 1},  {10, 12, 10},
                        {11, 12, 1}, {20, 12, 10}, {21, 12, 1}, {6, 5, 3}};
  for (const auto& c : cases)
    EXPECT_EQ(GameController::LevelSceneFor(c.level, c.scenes), c.scene) << c.level << " of " << c.scenes;
}

TEST_F(Flow, LoaderForwardsToTheSavedLevelScene) {
  MakeGame(3);
  Boot("Level 1");
  Store().SetInt("Level", 5);  // 5 mod 3 = 2
  // Saved explicitly, because the next boot reads the level from the file.
  Store().Save();
  Boot("Boot");
  Frames(3);
  EXPECT_EQ(engine->ActiveSceneName(), "Level 2");
}

TEST_F(Flow, LevelControllerInItsOwnLevelSceneDoesNothing) {
  std::string objects = LevelObjects();
  // Position 1 is just after the opening bracket, so the loader becomes the first object of the
  // scene.
  objects.insert(1, R"({"name": "Loader", "components": [{"type": "LevelController"}]},)");
  MakeGame(2, objects);
  Boot("Level 1");
  Frames(5);
  EXPECT_EQ(engine->ActiveSceneName(), "Level 1");
  // The flag is true although the scene stayed where it was, so it does not prove that a load took
  // place.
  EXPECT_TRUE(engine->Find("Loader")->GetComponent<game::LevelController>()->isNextSceneLoaded);
}

TEST_F(Flow, StartCompleteNextLevelAdvancesAndLogsTheSceneChoice) {
  MakeGame(3);
  Boot("Level 1");
  StartLevel();
  EXPECT_TRUE(Logged("Hollin Level Started Event: Level1"));
  // These 30 join the 250 from seeding when the next-level button is pressed, which gives the 280
  // expected below.
  Gc().sessionCurrency->Value = 30;
  Gc().LevelCompleted();
  EXPECT_TRUE(PanelManager::IsPanelActive<game::LevelCompletedPanel>());
  EXPECT_EQ(Store().GetInt("Level"), 1);  // advances only on the next-level button
  game::LevelCompletedPanel::OnNextLevelButtonPressed.Raise();
  EXPECT_TRUE(Logged("Hollin Level Completed: Level1"));
  // Three level scenes were made, yet the count is 5: it covers the two other scenes as well.
  EXPECT_TRUE(Logged("Check 2: Real Level - 2 , Scene Count - 5"));
  EXPECT_EQ(Store().GetFloat("TotalCurrency"), 280);
  {
    // The main file alone, without its journal, already holds the finished level.
    const auto save = std::filesystem::path(Store().Path()).parent_path();
    const auto alone = save / "alone";
    std::filesystem::create_directories(alone);
    std::filesystem::copy_file(Store().Path(), alone / "progress.db",
                               std::filesystem::copy_options::overwrite_existing);
    eng::Store copy;
    copy.Open((alone / "progress.db").string());
    EXPECT_EQ(copy.GetInt("Level"), 2);
    EXPECT_EQ(copy.GetFloat("TotalCurrency"), 280);
  }
  // Level and money are already saved at this point; only the scene change waits for the frame.
  Frames(1);
  EXPECT_EQ(engine->ActiveSceneName(), "Level 2");
  EXPECT_EQ(Store().GetInt("Level"), 2);
  EXPECT_EQ(GameController::instance->sessionCurrency->Value, 0);
  // Saved level 3 of 3 level scenes takes the "Check 1" branch.
  StartLevel();
  GameController::instance->LevelCompleted();
  game::LevelCompletedPanel::OnNextLevelButtonPressed.Raise();
  EXPECT_TRUE(Logged("Check 1: Real Level - 3 , Scene Count - 5"));
}

TEST_F(Flow, LevelCompletedOnlyFromGameplayAndOnlyOnce) {
  MakeGame(1);
  Boot("Level 1");
  int shown = 0, completed = 0;
  auto a = game::LevelCompletedPanel::OnLevelCompletedPanelShown.Subscribe([&] { ++shown; });
  auto b = GameController::OnLevelCompleted.Subscribe([&] { ++completed; });
  Gc().LevelCompleted();  // start screen is up: ignored
  EXPECT_EQ(completed, 0);
  StartLevel();
  Gc().LevelCompleted();
  // The first call replaced the gameplay panel with the completed panel, so this one is ignored.
  Gc().LevelCompleted();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(completed, 1);
}

TEST_F(Flow, SameSceneModeAdvancesTheLevelPerCompletion) {
  // With false the game stays in one scene. Completing leaves the gameplay panel up, so two calls
  // in a row both count and the level goes from 1 to 3.
  MakeGame(1, LevelObjects(false));
  Boot("Level 1");
  StartLevel();
  Gc().LevelCompleted();
  Gc().LevelCompleted();
  EXPECT_EQ(Store().GetInt("Level"), 3);
  EXPECT_TRUE(Logged("Hollin Level Started Event: Level2"));
  EXPECT_TRUE(Logged("Hollin Level Started Event: Level3"));
  EXPECT_TRUE(PanelManager::IsPanelActive<game::GamePlayPanel>());
  // LoadNextLevel there still counts the level and reloads the same scene.
  Gc().LoadNextLevel();
  Frames(1);
  EXPECT_EQ(Store().GetInt("Level"), 4);
  EXPECT_EQ(engine->ActiveSceneName(), "Level 1");
}

TEST_F(Flow, GameOverReportsEveryTimeAndRestartReloads) {
  MakeGame(1);
  Boot("Level 1");
  StartLevel();
  Gc().GameOver();
  Gc().GameOver();
  EXPECT_TRUE(PanelManager::IsPanelActive<game::GameOverPanel>());
  int failures = 0;
  // Failures are counted one by one because, unlike a completion, a second game over is reported
  // again.
  for (auto& l : eng::Log::Lines()) failures += l.text == "Hollin Level Failed Event: Level1";
  EXPECT_EQ(failures, 2);
  EXPECT_TRUE(PanelManager::instance->_history.empty());
  game::GameOverPanel::OnRestartButtonPressed.Raise();
  Frames(1);
  EXPECT_EQ(engine->ActiveSceneName(), "Level 1");
  EXPECT_TRUE(PanelManager::IsPanelActive<game::StartPanel>());
}

TEST_F(Flow, AnalyticsNotReadyOnlyLogs) {
  MakeGame(1);
  Boot("Level 1", false);
  // The error must be the very first line logged. Reading front() requires that the log is not
  // empty.
  EXPECT_TRUE(eng::Log::Lines().front().error);
  EXPECT_EQ(eng::Log::Lines().front().text, "Hollin is not initialized");
  StartLevel();
  // The space at the end belongs to the logged text.
  EXPECT_TRUE(Logged("Level Started Event Error: Hollin is not initialized "));
  EXPECT_TRUE(engine->GetAnalytics().SentReports().empty());
}

TEST_F(Flow, CollectCreditsHalfASecondLaterEvenWhilePaused) {
  MakeGame(1);
  Boot("Level 1");
  StartLevel();
  int changed = 0;
  auto c = GameController::OnTotalMoneyChanged.Subscribe([&] { ++changed; });
  eng::GameObject* coin = engine->CreateObject("Coin");
  Gc().Collect(coin, 15, true, true);
  engine->GetTime().timeScale = 0;
  // 20 frames fall short of the half second and 40 pass it. Game time stands still here, so the
  // delay must run on real time.
  Frames(20);  // 0.33 s
  EXPECT_EQ(Store().GetFloat("TotalCurrency"), 250);
  Frames(20);
  EXPECT_EQ(Store().GetFloat("TotalCurrency"), 265);
  EXPECT_EQ(changed, 1);
  // The collected object is destroyed by the time its money is credited.
  EXPECT_EQ(engine->Find("Coin"), nullptr);
  // Without SaveCollectable the amount waits in the session counter.
  Gc().Collect(nullptr, 5, false, false);
  // The pause is still on. A null object is accepted, and only the amount is handled.
  Frames(40);
  EXPECT_EQ(Gc().sessionCurrency->Value, 5);
  // A negative amount spends: 265 - 100 = 165, at once and without a flight. The 5 in the session
  // counter did not raise the change event, so this is its second time.
  Gc().SetCollectable(-100);
  EXPECT_EQ(Store().GetFloat("TotalCurrency"), 165);
  EXPECT_EQ(changed, 2);
}

TEST_F(Flow, SecondControllerDestroysItself) {
  std::string objects = LevelObjects();
  // Inserted before the last bracket, so the second controller comes after the real one in the
  // scene.
  objects.insert(
      objects.rfind(']'),
      R"(,{"name": "Second", "components": [{"type": "GameController", "sessionCurrency": "Session"}]})");
  MakeGame(1, objects);
  Boot("Level 1");
  Frames(1);
  // Only the component is gone; the object that carried it is still found.
  EXPECT_EQ(engine->Find("Second")->GetComponent<GameController>(), nullptr);
  EXPECT_EQ(GameController::instance.get(), engine->Find("GameController")->GetComponent<GameController>());
  EXPECT_EQ(game::RunnerGameController::instance.get(), GameController::instance.get());
  // The duplicate's subscriptions went with it.
  EXPECT_EQ(game::GamePlayPanel::OnLevelRestart.SubscriberCount(), 1u);
  // The events are static. A subscriber left behind would handle the same button press a second
  // time.
  EXPECT_EQ(game::LevelCompletedPanel::OnNextLevelButtonPressed.SubscriberCount(), 1u);
}

TEST_F(Flow, RemoteVariablesReadOnceAndSurviveLoads) {
  Write("save/remote-config.json", R"({"show_economy_button": true, "interstitial_wait_time": 30})");
  MakeGame(1);
  std::string boot =
      R"({"scene": "Boot", "objects": [{"name": "Remote", "components": [{"type": "RemoteVariables"}]},
          {"name": "Loader", "components": [{"type": "LevelController"}]}]})";
  Write("content/g/scenes/Boot.json", boot);
  std::string level = LevelObjects();
  level.insert(1, R"({"name": "Remote2", "components": [{"type": "RemoteVariables"}]},)");
  MakeGame(1, level);
  // Written again because MakeGame produces a boot scene of its own, which would otherwise replace
  // this one.
  Write("content/g/scenes/Boot.json", boot);
  content.reset();
  engine.reset();
  engine = std::make_unique<eng::Engine>();
  content = std::make_unique<eng::Content>(registry);
  engine->GetStore().Open((dir / "save" / "progress.db").string());
  // The reason for booting by hand: the remote configuration path has to be set before the first
  // scene loads.
  engine->GetAnalytics().Configure((dir / "save").string(), (dir / "save" / "remote-config.json").string(),
                                   true);
  ASSERT_TRUE(content->Open((dir / "content").string(), "g"));
  engine->SetSceneSource(content.get());
  engine->LoadScene("Boot");
  Frames(4);
  EXPECT_EQ(engine->ActiveSceneName(), "Level 1");
  EXPECT_TRUE(game::RemoteVariables::show_economy_button);
  EXPECT_EQ(game::RemoteVariables::interstitialWaitTime, 30);
  // Absent from the configuration file, so it keeps its default.
  EXPECT_EQ(game::RemoteVariables::interstitial_start_level, 1);
  EXPECT_NE(engine->Find("Remote"), nullptr);   // survived the load
  EXPECT_EQ(engine->Find("Remote2"), nullptr);  // the duplicate took its object along
}

// A coin touched in the last half second of a level is paid once, whichever way
// the level ends; session money follows the session (moved to the total at the
// level end, dropped by a retry).
TEST_F(Flow, MoneyStillFlyingWhenTheLevelEndsIsPaidOnce) {
  struct Case {
    const char* ending;
    // A plain function pointer is enough, since the lambdas capture nothing.
    void (*end)();
    float saved, session, total;
  };
  // All cases start from 250. Saved money of 15 gives 265 whatever the ending; session money of 5
  // gives 255 on the next level and is lost on a retry.
  const Case cases[] = {
      {"retry", [] { game::GamePlayPanel::OnLevelRestart.Raise(); }, 15, 0, 265},
      {"game-over restart", [] { game::GameOverPanel::OnRestartButtonPressed.Raise(); }, 15, 0, 265},
      {"next level", [] { game::LevelCompletedPanel::OnNextLevelButtonPressed.Raise(); }, 15, 0, 265},
      {"next level, session money", [] { game::LevelCompletedPanel::OnNextLevelButtonPressed.Raise(); }, 0, 5,
       255},
      {"retry, session money", [] { game::GamePlayPanel::OnLevelRestart.Raise(); }, 0, 5, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    // Removes the previous case's total, so this one is seeded with 250 again.
    std::filesystem::remove_all(dir / "save");
    MakeGame(2);
    Boot("Level 1");
    StartLevel();
    int changed = 0;
    auto sub = GameController::OnTotalMoneyChanged.Subscribe([&] { ++changed; });
    if (c.saved != 0) Gc().Collect(engine->CreateObject("Coin"), c.saved, true, true);
    if (c.session != 0) Gc().Collect(nullptr, c.session, false, false);
    Frames(12);  // 0.2 s: still flying
    EXPECT_EQ(Store().GetFloat("TotalCurrency"), 250);
    c.end();
    // A full second outlasts the half-second flight, so a payment still pending from the old scene
    // would show up as a second credit.
    Frames(60);
    EXPECT_NE(GameController::instance.get(), nullptr);
    EXPECT_EQ(Store().GetFloat("TotalCurrency"), c.total);
    EXPECT_EQ(GameController::instance->sessionCurrency->Value, 0);
    // Moving session money into the total at the level end does not raise this event; only saved
    // money does.
    EXPECT_EQ(changed, c.saved != 0 ? 1 : 0);
    // The next run reads the same total: it was written through.
    Boot("Level 1");
    EXPECT_EQ(Store().GetFloat("TotalCurrency"), c.total);
  }
}

// Quitting with money in the air keeps it too.
TEST_F(Flow, MoneyStillFlyingAtQuitIsKept) {
  MakeGame(1);
  Boot("Level 1");
  StartLevel();
  Gc().Collect(nullptr, 40, true, false);
  Frames(5);
  // 5 frames are far less than half a second, so the 40 are still pending and the shutdown itself
  // has to credit them: 250 + 40 = 290.
  engine->Shutdown();
  Boot("Level 1");
  EXPECT_EQ(Store().GetFloat("TotalCurrency"), 290);
}
