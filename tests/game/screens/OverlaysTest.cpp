/*
 * Drives the recording overlay and its hand, the safe area, the level slider and the HUD areas
 * through a booted game, using queued pointer events and GameController calls. Queued input is
 * looked at only after a frame has run, so the tests queue, step one frame and then compare.
 * Options of the overlay and the safe area are set before the boot. The slider takes its fill from
 * static values that outlive a game, so the test that changes them has to leave them harmless.
 */
#include <gmock/gmock.h>

#include "engine/ui/HudArea.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameController.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/LevelSliderController.h"
#include "game/screens/PanelManager.h"
#include "game/screens/RecordingPanel.h"
#include "tests/game/GameFixture.h"

using game::GameController;
using game::LevelSliderController;
using game::PanelManager;
using game::RecordingPanel;

namespace {

struct Overlays : game::test::GameFixture {
  RecordingPanel& Recording() { return *PanelManager::GetPanel<RecordingPanel>(); }
  bool RecordingShown() { return Recording().gameObject()->ActiveSelf(); }
  // The flags are a bit mask of Panel values, written into the authored scene as a plain number.
  // With handTakesPresses the hand's image is authored as a raycast target, the state in which it
  // could catch a press meant for the screen below. The old save goes first so that each call
  // starts alike.
  void BootRecording(int flags, bool always, bool handTakesPresses = false) {
    std::filesystem::remove_all(dir / "save");
    MakeGame(
        1, LevelObjects(true, "UI/StartPanel", "RunnerGameController", "",
                        R"("override": {"RecordingPanel": {"set": {"RecordingPanel": {
                                 "recordingPanelShownPanels": )" +
                            std::to_string(flags) + R"(, "showHandAlways": )" + (always ? "true" : "false") +
                            R"(}}}, "RecordingPanel/Hand": {"set": {"Image": {"raycastTarget": )" +
                            (handTakesPresses ? "true" : "false") + "}}}}"));
    Boot("Level 1");
  }
  eng::GameObject& Hand() { return *Recording().imageObject; }
  glm::vec2 HandAt() { return Hand().GetComponent<eng::RectTransform>()->ScreenPosition(); }
};

}  // namespace

TEST_F(Overlays, TheRecordingOverlayIsShownWithTheChosenScreens) {
  struct Case {
    const char* name;
    int flags;
    bool onStart, onGameplay, onCompleted, onGameOver;
  };
  const Case cases[] = {
      {"start and gameplay", game::Panel::startPanel | game::Panel::gamePlayPanel, true, true, false, false},
      {"game over only", game::Panel::gameOverPanel, false, false, false, true},
      {"level completed only", game::Panel::levelCompletedPanel, false, false, true, false},
      {"none", 0, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BootRecording(c.flags, false);
    EXPECT_EQ(RecordingShown(), c.onStart);
    PressStart();
    EXPECT_EQ(RecordingShown(), c.onGameplay);
    GameController::instance->LevelCompleted();
    EXPECT_EQ(RecordingShown(), c.onCompleted);
    // The first run has ended with a completed level, so game over is checked in a run of its own.
    Boot("Level 1");
    PressStart();
    GameController::instance->GameOver();
    EXPECT_EQ(RecordingShown(), c.onGameOver);
    // Never the current screen of its own.
    EXPECT_STRNE(PanelManager::CurrentPanel()->TypeName(), "RecordingPanel");
  }
}

TEST_F(Overlays, TheHandFollowsThePointerAndNeverTakesThePress) {
  const glm::vec2 offset(RecordingPanel::kHandOffsetX, RecordingPanel::kHandOffsetY);
  const int both = game::Panel::startPanel | game::Panel::gamePlayPanel;
  // A tap where the hand is drawn reaches the start area, even with a hand authored to take presses.
  BootRecording(both, true, true);
  // Moving without a press puts the hand at a known place first. Its position is read before the
  // press, because the hand follows the pointer and would be elsewhere afterwards.
  engine->GetInput().QueuePointerMove({360, 700});
  Frames(1);
  const glm::vec2 hand = HandAt();
  engine->GetInput().QueuePointerDown(hand);
  Frames(1);
  // Only a press that got past the hand to the start area opens the gameplay screen.
  EXPECT_TRUE(PanelManager::IsPanelActive<game::GamePlayPanel>());

  // Shown only while pressed.
  BootRecording(both, false);
  EXPECT_FALSE(Hand().ActiveSelf());
  engine->GetInput().QueuePointerDown({300, 900});  // starts the level: the overlay stays
  Frames(1);
  EXPECT_TRUE(Hand().ActiveSelf());
  EXPECT_EQ(HandAt(), glm::vec2(300, 900) + offset);
  engine->GetInput().QueuePointerMove({320, 960});
  Frames(1);
  EXPECT_EQ(HandAt(), glm::vec2(320, 960) + offset);
  engine->GetInput().QueuePointerUp({320, 960});
  Frames(1);
  EXPECT_FALSE(Hand().ActiveSelf());

  // Always shown; the picture changes while pressed.
  BootRecording(both, true);
  // The two pictures are told apart by colour alone; were the colours equal, the checks below
  // would pass without any change of picture.
  const glm::vec4 rest = Recording().handImage->GetColor(), tap = Recording().tapHandImage->GetColor();
  ASSERT_NE(rest, tap);
  auto picture = [&] { return Hand().GetComponent<eng::Image>()->GetColor(); };
  EXPECT_TRUE(Hand().ActiveSelf());
  engine->GetInput().QueuePointerMove({100, 900});
  Frames(1);
  EXPECT_EQ(HandAt(), glm::vec2(100, 900) + offset);
  EXPECT_EQ(picture(), rest);
  engine->GetInput().QueuePointerDown({100, 900});
  Frames(1);
  EXPECT_EQ(picture(), tap);
  engine->GetInput().QueuePointerUp({100, 900});
  Frames(1);
  EXPECT_EQ(picture(), rest);
  EXPECT_TRUE(Hand().ActiveSelf());
}

TEST_F(Overlays, ScreensFitTheSafeArea) {
  struct Case {
    const char* setting;
    eng::Rect expected;
  };
  // Each expected rectangle is x, y, width, height on a 720 by 1280 screen. For example
  // 0,60,720,1160 leaves 60 free at both ends, since 60 + 1160 = 1220, and 30,0,660,1280 leaves 30
  // on either side.
  const Case cases[] = {
      {"", {0, 0, 720, 1280}},
      {"0,60,720,1160", {0, 60, 720, 1160}},
      {"30,0,660,1280", {30, 0, 660, 1280}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    settings = {{"screen.safe_area", c.setting}};
    MakeGame(1);
    Boot("Level 1");
    PressStart();
    eng::GameObject* hud = PanelManager::GetPanel<game::GamePlayPanel>()->gameObject()->GetChild(0);
    const eng::Rect r = hud->GetComponent<eng::RectTransform>()->ScreenRect();
    EXPECT_NEAR(r.x, c.expected.x, 0.01);
    EXPECT_NEAR(r.y, c.expected.y, 0.01);
    EXPECT_NEAR(r.width, c.expected.width, 0.01);
    EXPECT_NEAR(r.height, c.expected.height, 0.01);
  }
}

TEST(LevelSliderFill, FollowsValueOverMaxValueCappedAtOne) {
  struct Case {
    float value, maxValue, fill;
  };
  // 15 of 10 would be 1.5 and is cut to 1, and -3 of 10 is raised to 0. A maximum of 0 still needs
  // a usable fill: 4 of 0 counts as full and 0 of 0 as empty, where a bare float division would
  // give infinity and NaN.
  const Case cases[] = {{0, 10, 0},  {5, 10, 0.5f}, {10, 10, 1}, {15, 10, 1},
                        {-3, 10, 0}, {4, 0, 1},     {0, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(LevelSliderController::FillFor(c.value, c.maxValue), c.fill) << c.value << " of " << c.maxValue;
}

TEST_F(Overlays, TheLevelSliderShowsTheLevelsAndFollowsTheStatics) {
  MakeGame(1);
  Boot("Level 1");
  Store().SetInt("Level", 7);
  Boot("Level 1");
  PressStart();
  auto* slider = engine->FindObjectOfType<LevelSliderController>();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->currentLevelText->GetComponent<eng::Text>()->text, "7");
  EXPECT_EQ(slider->nextLevelText->GetComponent<eng::Text>()->text, "8");
  // 50 / 200 fills a quarter; the later 300 / 200 is over the maximum and stops at 1. Each change
  // needs a frame before the bar shows it.
  LevelSliderController::maxValue = 200;
  LevelSliderController::value = 50;
  Frames(1);
  EXPECT_EQ(slider->slideFiller->GetFillAmount(), 0.25f);
  LevelSliderController::value = 300;
  Frames(1);
  EXPECT_EQ(slider->slideFiller->GetFillAmount(), 1);
  // A completed level zeroes the value, and the bar empties as it is hidden.
  GameController::instance->LevelCompleted();
  // No frame runs between the call and these checks, so the bar has to be emptied during
  // LevelCompleted itself, not by a later update.
  EXPECT_EQ(LevelSliderController::value, 0);
  EXPECT_EQ(slider->slideFiller->GetFillAmount(), 0);
  // The statics last as long as the test process, so a maximum of 200 would carry over into later
  // tests.
  LevelSliderController::maxValue = 1;
}

// World labels keep clear of what each screen shows: the HUD areas up on a
// screen hold the rectangles of its buttons and labels, and the areas of a
// screen that has gone are up no more.
TEST_F(Overlays, WorldLabelsKeepClearOfWhatEachScreenShows) {
  struct Case {
    const char* screen;
    std::vector<std::string> areas;  // the objects of the HUD areas up
    std::vector<const char*> clear;  // objects whose rectangles world labels keep off
  };
  const Case cases[] = {
      {"start",
       {"UI/StartPanel/SafeArea/TopBar", "UI/UpgradePanel"},
       {"UI/StartPanel/SafeArea/TopBar/SettingsButton", "UI/StartPanel/SafeArea/TopBar/Money",
        "UI/StartPanel/SafeArea/TopBar/Level/LevelText"}},
      {"gameplay",
       {"UI/GamePlayPanel/HUD"},
       {"UI/GamePlayPanel/HUD/PauseButton", "UI/GamePlayPanel/HUD/PauseButton/Icon",
        "UI/GamePlayPanel/HUD/RetryButton", "UI/GamePlayPanel/HUD/Money/MoneyText",
        "UI/GamePlayPanel/HUD/Level/LevelText", "UI/GamePlayPanel/HUD/LevelSlider"}},
      {"game over",
       {"UI/GameOverPanel/SafeArea"},
       {"UI/GameOverPanel/SafeArea/TapToRestartButton", "UI/GameOverPanel/SafeArea/Title"}},
  };
  // One game serves all the cases, each going on from the screen the last one left: start, then
  // gameplay, then game over. Their order therefore matters, and an area left up by an earlier
  // screen shows in the next case.
  MakeGame(1);
  Boot("Level 1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    if (std::string(c.screen) == "gameplay") PressStart();
    if (std::string(c.screen) == "game over") GameController::instance->GameOver();
    Frames(1);
    std::vector<std::string> areas;
    std::vector<eng::Rect> rects;
    for (const eng::HudArea* area : ui->HudAreas()) {
      areas.push_back(area->gameObject()->Path());
      area->AppendRects(rects);
    }
    // The order of the areas is free but the set must match exactly, so a leftover area fails as
    // surely as a lacking one.
    EXPECT_THAT(areas, ::testing::UnorderedElementsAreArray(c.areas));
    for (const char* path : c.clear) {
      eng::GameObject* go = engine->Find(path);
      ASSERT_NE(go, nullptr) << path;
      const auto r = eng::RectTransform::ScreenRectOf(go);
      ASSERT_TRUE(r.has_value()) << path;
      // The object's own rectangle must be in the list with equal values; a larger one that merely
      // covers it does not count. Further rectangles in the list are allowed.
      EXPECT_NE(std::find(rects.begin(), rects.end(), *r), rects.end()) << path;
    }
  }
}
