/*
 * Plays the game through its on-screen buttons and checks what each press leads to: the current
 * panel, the time scale, the master volume, the saved settings and the loaded scene. A press
 * reaches a panel, which acts through the panel manager, the game controller or the store, and the
 * tests read the outcome from those. Most of the tests run a table of cases, building a new game
 * for each row or sound setting. Saved values are prepared through the running store, and where
 * start-up has to see them they are saved and the level is booted a second time.
 */
#include <gmock/gmock.h>

#include <functional>

#include "engine/ui/Image.h"
#include "game/core/Data.h"
#include "game/core/GameController.h"
#include "game/screens/GameOverPanel.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/LevelCompletedPanel.h"
#include "game/screens/PanelManager.h"
#include "game/screens/PausePanel.h"
#include "game/screens/SettingsPanel.h"
#include "game/screens/StartPanel.h"
#include "tests/game/GameFixture.h"

using game::GameController;
using game::GameOverPanel;
using game::GamePlayPanel;
using game::LevelCompletedPanel;
using game::PanelManager;
using game::PausePanel;
using game::SettingsPanel;
using game::StartPanel;

namespace {

struct ScreenFlow : game::test::GameFixture {
  template <class T>
  T& Screen() {
    // Dereferenced unchecked, so the booted scene must contain this kind of panel. The panel
    // belongs to that scene; fetch it again after a reload.
    return *PanelManager::GetPanel<T>();
  }
  std::string Current() {
    return PanelManager::CurrentPanel() ? PanelManager::CurrentPanel()->TypeName() : "none";
  }
  float TimeScale() { return engine->GetTime().timeScale; }
  float Volume() { return audio->MasterVolume(); }
  // The value as it stands on disk, not in the running store's memory.
  std::string OnDisk(const std::string& key) {
    // A second store opened on the same file sees only what has been flushed. A change still held
    // in memory would show up here as the old value or as "(absent)".
    eng::Store disk;
    disk.Open((dir / "save" / "progress.db").string());
    return disk.GetString(key, "(absent)");
  }
};

}  // namespace

TEST_F(ScreenFlow, TheLevelStartsWhenThePointerGoesDownOnTheStartArea) {
  MakeGame(1);
  Boot("Level 1");
  int started = 0;
  auto c = StartPanel::OnLevelStarted.Subscribe([&] { ++started; });
  Press(Screen<StartPanel>().level);  // the level text takes no press
  EXPECT_EQ(Current(), "StartPanel");
  EXPECT_EQ(started, 0);

  // Only the pointer-down is sent, so the level start seen one frame later cannot depend on the
  // release. The centre is taken now, while the start screen is still showing.
  const glm::vec2 area = *eng::UiSystem::ScreenCentreOf(Screen<StartPanel>().startGameButton->gameObject());
  engine->GetInput().QueuePointerDown(area);
  Frames(1);
  EXPECT_EQ(Current(), "GamePlayPanel");
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(Logged("Hollin Level Started Event: Level1"));
  // Releasing somewhere else takes nothing back.
  engine->GetInput().QueuePointerUp({5, 5});
  Frames(1);
  EXPECT_EQ(Current(), "GamePlayPanel");
  EXPECT_EQ(started, 1);
  EXPECT_EQ(Errors(), "");
}

TEST_F(ScreenFlow, PauseSettingsAndBackSetTimeScaleAndVolumeAtEveryStep) {
  struct Step {
    const char* what;
    // A function and not a pointer, because the table is built before the game exists; the button
    // is looked up when its step runs.
    std::function<eng::GameObject*(ScreenFlow&)> press;
    const char* screen;
    float timeScale;
    // Indexed by s, in the order of the sounds array below.
    float volume[3];  // saved "Sound": "Enabled", "Disabled", absent
  };
  // With sound enabled the volume goes 0, 1, 0, 1 over the four steps, while time stays frozen
  // until "continue".
  const Step steps[] = {
      {"pause button",
       [](ScreenFlow& t) { return t.Screen<GamePlayPanel>().pauseButton->gameObject(); },
       "PausePanel",
       0,
       {0, 0, 0}},
      // Leaving the pause screen restores the volume, then the settings screen freezes time again.
      {"settings on the pause screen",
       [](ScreenFlow& t) { return t.Screen<PausePanel>().settingsButton->gameObject(); },
       "SettingsPanel",
       0,
       {1, 0, 0}},
      {"close",
       [](ScreenFlow& t) { return t.Screen<SettingsPanel>().closeButton->gameObject(); },
       "PausePanel",
       0,
       {0, 0, 0}},
      {"continue",
       [](ScreenFlow& t) { return t.Screen<PausePanel>().tapToContinue->gameObject(); },
       "GamePlayPanel",
       1,
       {1, 0, 0}},
  };
  const char* sounds[] = {"Enabled", "Disabled", nullptr};
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(sounds[s] ? sounds[s] : "Sound absent");
    std::filesystem::remove_all(dir / "save");
    MakeGame(1);
    Boot("Level 1");
    if (sounds[s])
      Store().SetString("Sound", sounds[s]);
    else
      Store().DeleteKey("Sound");
    // Saved and booted again so that the start-up volume is decided by the prepared key.
    Store().Save();
    Boot("Level 1");
    PressStart();
    EXPECT_EQ(TimeScale(), 1);
    // An absent key counts as on at start-up, but leaving the pause screen brings the volume back
    // only for an explicit "Enabled". That is why the absent column stays at 0 in every step after
    // starting at 1 here.
    EXPECT_EQ(Volume(), s == 1 ? 0 : 1);
    for (const auto& step : steps) {
      SCOPED_TRACE(step.what);
      Press(step.press(*this));
      EXPECT_EQ(Current(), step.screen);
      EXPECT_EQ(TimeScale(), step.timeScale);
      EXPECT_EQ(Volume(), step.volume[s]);
    }
    EXPECT_TRUE(PanelManager::instance->_history.empty());
  }
}

TEST_F(ScreenFlow, SettingsFromTheStartScreenFreezeTimeAndReturnThere) {
  MakeGame(1);
  Boot("Level 1");
  int shown = 0;
  // Subscribed after Boot, so the first showing is not counted and the 1 below is the return from
  // the settings.
  auto c = StartPanel::OnStartPanelShown.Subscribe([&] { ++shown; });
  Press(Screen<StartPanel>().settingsButton);
  EXPECT_EQ(Current(), "SettingsPanel");
  EXPECT_EQ(TimeScale(), 0);
  EXPECT_EQ(PanelManager::instance->_history.size(), 1u);
  Press(Screen<SettingsPanel>().closeButton);
  EXPECT_EQ(Current(), "StartPanel");
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(PanelManager::instance->_history.empty());
}

TEST_F(ScreenFlow, SettingsSwitchesWriteFlushAndShowTheirState) {
  struct Case {
    const char* key;
    const char* before;  // nullptr: absent
    const char* after;
  };
  const Case cases[] = {
      {"Sound", nullptr, "Disabled"},       {"Sound", "Enabled", "Disabled"},
      {"Sound", "Disabled", "Enabled"},     {"Vibration", nullptr, "Disabled"},
      {"Vibration", "Enabled", "Disabled"}, {"Vibration", "Disabled", "Enabled"},
  };
  // Each press flips the shown state. An absent key shows as on, so the first press writes
  // "Disabled", the same as from "Enabled".
  for (const auto& c : cases) {
    const bool sound = std::string(c.key) == "Sound";
    SCOPED_TRACE(std::string(c.key) + " from " + (c.before ? c.before : "absent"));
    std::filesystem::remove_all(dir / "save");
    MakeGame(1);
    Boot("Level 1");
    if (c.before)
      Store().SetString(c.key, c.before);
    else
      Store().DeleteKey(c.key);
    // The key must be in place before the settings screen opens, since the button's colour and
    // icon are checked straight after that.
    Store().Save();
    Press(Screen<StartPanel>().settingsButton);
    SettingsPanel& settings = Screen<SettingsPanel>();
    const eng::Ref<eng::Button>& button = sound ? settings.soundButton : settings.vibrationButton;
    auto face = [&] { return button->gameObject()->GetComponent<eng::Image>()->GetColor(); };
    // The colours for on and off are read from the panel's own reference images, so restyling the
    // switch does not break the test.
    auto on = (sound ? settings.soundOnImage : settings.vibrationOnImage)->GetColor();
    auto off = (sound ? settings.soundOffImage : settings.vibrationOffImage)->GetColor();
    // If both states looked alike, the comparisons below would pass whatever the switch showed.
    ASSERT_NE(on, off);
    // The switch's icon says it too (a struck-out speaker), from its own pictures.
    eng::Image* icon = (sound ? settings.soundIcon : settings.vibrationIcon).get();
    ASSERT_NE(icon, nullptr);
    const std::string onIcon = (sound ? settings.soundOnIcon : settings.vibrationOnIcon)->GetSprite();
    const std::string offIcon = (sound ? settings.soundOffIcon : settings.vibrationOffIcon)->GetSprite();
    ASSERT_NE(onIcon, offIcon);
    // Only an explicit "Disabled" shows as off.
    const bool offBefore = std::string(c.before ? c.before : "") == "Disabled";
    EXPECT_EQ(face(), offBefore ? off : on);
    EXPECT_EQ(icon->GetSprite(), offBefore ? offIcon : onIcon);
    // A vibration press must leave the volume as it was; only the sound rows expect it to change.
    const float volumeBefore = Volume();
    Press(button);
    EXPECT_EQ(Store().GetString(c.key), c.after);
    // The test does not save after the press, so the value can be on disk only if the switch
    // flushed it.
    EXPECT_EQ(OnDisk(c.key), c.after);
    EXPECT_EQ(face(), std::string(c.after) == "Enabled" ? on : off);
    EXPECT_EQ(icon->GetSprite(), std::string(c.after) == "Enabled" ? onIcon : offIcon);
    EXPECT_EQ(Volume(), sound ? (std::string(c.after) == "Enabled" ? 1.0f : 0.0f) : volumeBefore);
  }
}

TEST_F(ScreenFlow, SoundSwitchedOnOverAPauseIsSilencedAgainBackOnThePause) {
  MakeGame(1);
  Boot("Level 1");
  Store().SetString("Sound", "Disabled");
  Store().Save();
  Boot("Level 1");
  PressStart();
  Press(Screen<GamePlayPanel>().pauseButton);
  Press(Screen<PausePanel>().settingsButton);
  Press(Screen<SettingsPanel>().soundButton);
  // The switch takes effect at once, even with the paused game underneath. Returning to the pause
  // screen mutes again, and continuing then finds "Enabled" in the store and restores the volume.
  EXPECT_EQ(Volume(), 1);
  Press(Screen<SettingsPanel>().closeButton);
  EXPECT_EQ(Volume(), 0);
  Press(Screen<PausePanel>().tapToContinue);
  EXPECT_EQ(Volume(), 1);  // the switch is written now
}

TEST_F(ScreenFlow, EndScreenButtonsLeadOnThroughTheGameController) {
  struct Case {
    const char* name;
    // A plain function pointer is enough: the lambdas capture nothing and reach the controller
    // through its static instance.
    void (*reach)();
    std::function<eng::GameObject*(ScreenFlow&)> button;
    const char* scene;
    int savedLevel;
  };
  // Restart and retry load "Level 1" again and leave the saved level at 1. Only the next-level
  // button moves on, to scene "Level 2" with 2 saved.
  const Case cases[] = {
      {"restart on the game-over screen", [] { GameController::instance->GameOver(); },
       [](ScreenFlow& t) { return t.Screen<GameOverPanel>().tapToRestartButton->gameObject(); }, "Level 1",
       1},
      {"retry on the gameplay screen", [] {},
       [](ScreenFlow& t) { return t.Screen<GamePlayPanel>().retryButton->gameObject(); }, "Level 1", 1},
      {"next level on the level-completed screen", [] { GameController::instance->LevelCompleted(); },
       [](ScreenFlow& t) { return t.Screen<LevelCompletedPanel>().nextLevelButton->gameObject(); }, "Level 2",
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir / "save");
    // The last row loads "Level 2", so one level is not enough here.
    MakeGame(2);
    Boot("Level 1");
    PressStart();
    c.reach();
    // No end screen leaves the gameplay panel on the history, so there is no way back into a
    // finished level.
    EXPECT_TRUE(PanelManager::instance->_history.empty());
    // This reference turns false once its manager is destroyed. It proves a real reload in the
    // rows where the scene name is "Level 1" both before and after.
    const eng::Ref<PanelManager> before = PanelManager::instance.get();
    Press(c.button(*this));
    // The reload happens on the frame after the press; without this one the old scene would still
    // be checked.
    Frames(1);
    EXPECT_FALSE(before) << "the scene was not loaded again";
    EXPECT_EQ(engine->ActiveSceneName(), c.scene);
    EXPECT_EQ(Current(), "StartPanel");
    EXPECT_EQ(Store().GetInt("Level"), c.savedLevel);
  }
}

TEST_F(ScreenFlow, EndScreensOpenTheSettingsOverThemselves) {
  struct Case {
    const char* name;
    void (*reach)();
    std::function<eng::GameObject*(ScreenFlow&)> button;
    const char* back;
  };
  // Closing the settings must lead back to the end screen they were opened from, not to gameplay.
  const Case cases[] = {
      {"game over", [] { GameController::instance->GameOver(); },
       [](ScreenFlow& t) { return t.Screen<GameOverPanel>().settingsButton->gameObject(); }, "GameOverPanel"},
      {"level completed", [] { GameController::instance->LevelCompleted(); },
       [](ScreenFlow& t) { return t.Screen<LevelCompletedPanel>().settingsButton->gameObject(); },
       "LevelCompletedPanel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeGame(1);
    Boot("Level 1");
    PressStart();
    c.reach();
    Press(c.button(*this));
    EXPECT_EQ(Current(), "SettingsPanel");
    Press(Screen<SettingsPanel>().closeButton);
    EXPECT_EQ(Current(), c.back);
    // The settings screen freezes time while it is open, so closing it has to set the scale back
    // to 1.
    EXPECT_EQ(TimeScale(), 1);
  }
}
