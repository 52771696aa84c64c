/*
 * Checks the unlock bar on the level-completed screen: how far it fills for each level, when the
 * saved character moves on, and when the bar stays hidden. A test boots a level, ends it through
 * Complete(), then reads fill, colour and label from the panel's object tree and progress from the
 * save. The bar animates over time, so checks on a moving fill depend on how many frames Advance
 * has run.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "engine/ui/Image.h"
#include "game/core/GameController.h"
#include "game/screens/LevelCompletedPanel.h"
#include "game/screens/PanelManager.h"
#include "game/screens/SettingsPanel.h"
#include "tests/game/GameFixture.h"

using game::GameController;
using game::LevelCompletedPanel;
using game::PanelManager;

namespace {

struct Unlock : game::test::GameFixture {
  LevelCompletedPanel& Screen() { return *PanelManager::GetPanel<LevelCompletedPanel>(); }
  // The fill image is the slider's first child and the label is that image's first child, so
  // reordering them in the panel breaks both accessors.
  eng::Image& Fill() { return *Screen().progressSlider->GetChild(0)->GetComponent<eng::Image>(); }
  std::string Percent() {
    return Screen().progressSlider->GetChild(0)->GetChild(0)->GetComponent<eng::Text>()->text;
  }
  void Complete() {
    PressStart();
    GameController::instance->LevelCompleted();
    // A failed ASSERT leaves just this helper; the calling test carries on.
    ASSERT_TRUE(PanelManager::IsPanelActive<LevelCompletedPanel>());
  }
  // Rounded rather than cut, so a product a hair under a whole number loses no frame: 0.3 s gives
  // 18 frames, 0.7 s gives 42.
  void Advance(double seconds) { Frames(int(std::lround(seconds * 60))); }
};

}  // namespace

TEST_F(Unlock, TheBarFillsAQuarterPerLevelAndUnlocksEveryFourth) {
  struct Case {
    int level;
    float from, to;
    const char* label;
    int character;       // whose picture the bar shows
    int characterAfter;  // saved "CurrentCharacter" once shown
  };
  // The rows share one save and must stay in level order. At level 4 the saved character is
  // already 1 while the bar still shows picture 0; picture 1 appears from level 5.
  const Case cases[] = {
      {1, 0, 0.25f, "%25", 0, 0},      {2, 0.25f, 0.5f, "%50", 0, 0}, {3, 0.5f, 0.75f, "%75", 0, 0},
      {4, 0.75f, 1, "UNLOCKED", 0, 1}, {5, 0, 0.25f, "%25", 1, 1},
  };
  MakeGame(1);
  Boot("Level 1");
  ASSERT_GE(Screen().progressSliderImages.size(), 2u);
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    ASSERT_EQ(Store().GetInt("Level"), c.level);
    Complete();
    EXPECT_TRUE(Screen().progressSlider->ActiveSelf());
    // Starts from the previous level's fill; the first 0.01 step comes at once.
    EXPECT_FLOAT_EQ(Fill().GetFillAmount(), c.from + 0.01f);
    EXPECT_EQ(Percent(), c.label);
    EXPECT_EQ(Fill().GetColor(), Screen().progressSliderImages[size_t(c.character)]->GetColor());
    EXPECT_EQ(Store().GetInt("CurrentCharacter", 0), c.characterAfter);
    // 0.01 every 0.025 s (a frame and a bit at 60 frames a second).
    Advance(0.3);
    EXPECT_GT(Fill().GetFillAmount(), c.from + 0.05f);
    EXPECT_LT(Fill().GetFillAmount(), c.to - 0.05f);
    Advance(0.7);
    // Exact, so the bar must land on the target itself. Even at two frames a step, the 24 steps
    // after the first need 48 of the 60 frames run.
    EXPECT_EQ(Fill().GetFillAmount(), c.to);
    Press(Screen().nextLevelButton);
    Frames(1);
  }
}

TEST_F(Unlock, ComingBackFromSettingsReplaysTheBarWithoutUnlockingAgain) {
  MakeGame(1);
  Boot("Level 1");
  Store().SetInt("Level", 4);
  Boot("Level 1");
  Complete();
  ASSERT_EQ(Store().GetInt("CurrentCharacter", 0), 1);
  // The save already names character 1 here, so a replay that took its picture from the save would
  // show a different one.
  const glm::vec4 picture = Fill().GetColor();
  Press(Screen().settingsButton);
  Press(PanelManager::GetPanel<game::SettingsPanel>()->closeButton);
  ASSERT_TRUE(PanelManager::IsPanelActive<LevelCompletedPanel>());
  EXPECT_EQ(Store().GetInt("CurrentCharacter", 0), 1);
  EXPECT_EQ(Percent(), "UNLOCKED");
  EXPECT_EQ(Fill().GetColor(), picture);
  Advance(1);
  EXPECT_EQ(Fill().GetFillAmount(), 1);
}

TEST_F(Unlock, TheBarIsHiddenWhenEverythingIsUnlockedOrItIsSwitchedOff) {
  struct Case {
    const char* name;
    int character;
    bool switchedOn;
  };
  const Case cases[] = {
      {"every character unlocked", 4, true},
      {"a saved character that names no picture", -1, true},
      {"bar switched off", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh save keeps the level and character of the previous case out of this one.
    std::filesystem::remove_all(dir / "save");
    MakeGame(1,
             LevelObjects(true, "UI/StartPanel", "RunnerGameController", "",
                          std::string(R"("override": {"LevelCompletedPanel": {"set": {"LevelCompletedPanel":
                                 {"openLevelEndProgressSlider": )") +
                              (c.switchedOn ? "true" : "false") + "}}}}"));
    Boot("Level 1");
    Store().SetInt("Level", 4);  // a level that would unlock
    Store().SetInt("CurrentCharacter", c.character);
    Complete();
    EXPECT_FALSE(Screen().progressSlider->ActiveSelf());
    EXPECT_EQ(Store().GetInt("CurrentCharacter", 0), c.character);
  }
}
