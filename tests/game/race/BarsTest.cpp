/*
 * Tests two bars of the race screens against the events and saved values that drive them. The
 * endurance bar is hidden until the race start event, then shows the share of endurance left. The
 * progress slider reads its progress and level from the saved preferences when shown, fills by a
 * quarter over half a second and saves the result at the end. Both fixtures assemble their objects
 * while inactive, so that the controllers first wake up fully set up.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Image.h"
#include "game/core/Data.h"
#include "game/race/EnduranceBarActivater.h"
#include "game/race/EnduranceBarController.h"
#include "game/race/ProgressSliderController.h"
#include "game/runner/PlayerController.h"
#include "tests/game/race/RaceScene.h"

using game::Data;

namespace {

struct EnduranceBar : game::test::RaceScene {
  eng::GameObject* bar = nullptr;
  eng::Image* image = nullptr;
  void SetUp() override {
    eng::GameObject* holder = Make("EnduranceBar");
    // The activater sits on the parent, which stays active; on the hidden bar itself it could not
    // hear the race start.
    holder->AddComponent<game::EnduranceBarActivater>();
    bar = Make("Bar", {}, holder);
    // Hidden before the controller is added, so the controller does not start listening during the
    // set-up.
    bar->SetActive(false);
    image = bar->AddComponent<eng::Image>();
    bar->AddComponent<game::EnduranceBarController>();
    Frames(1);
  }
};

TEST_F(EnduranceBar, ShownAtTheRaceStartThenEmptiesWithTheEndurance) {
  game::PlayerController::OnEnduranceDecrease.Raise(1, 4);
  EXPECT_EQ(image->fillAmount, 1);  // hidden: not listening yet
  game::PlayerController::OnRaceStart.Raise();
  ASSERT_TRUE(bar->ActiveSelf());
  struct Case {
    float endurance, max, fill;
  };
  // The fill is endurance over maximum, held between 0 and 1: 30 / 22.5 is about 1.33 and shows as
  // 1. A maximum of 0 gives an empty bar instead of a division by zero.
  const Case cases[] = {
      {11.25f, 22.5f, 0.5f},
      {-2, 22.5f, 0},  // a crash took it below zero
      {30, 22.5f, 1},
      {5, 0, 0},  // no maximum yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endurance);
    game::PlayerController::OnEnduranceDecrease.Raise(c.endurance, c.max);
    EXPECT_FLOAT_EQ(image->fillAmount, c.fill);
  }
  game::PlayerController::OnRaceStart.Raise();  // stays shown
  EXPECT_TRUE(bar->ActiveSelf());
}

struct ProgressSlider : game::test::RaceScene {
  eng::GameObject* slider = nullptr;
  eng::Image* back = nullptr;
  eng::Image* fill = nullptr;
  // Starts a fresh slider on the given save. The preferences and the sprites have to be in place
  // before the last line shows it, since that is when the controller reads them.
  void Build(float progress, int level) {
    Data::Prefs().SetFloat(Data::ProgressPercentage, progress);
    Data::Prefs().SetInt(Data::PistonLevel, level);
    slider = Make("Slider");
    slider->SetActive(false);
    back = slider->AddComponent<eng::Image>();
    fill = Make("Fill", {}, slider)->AddComponent<eng::Image>();
    slider->AddComponent<game::ProgressSliderController>()->sprites = {"Piston1", "Piston2"};
    slider->SetActive(true);
  }
};

TEST_F(ProgressSlider, EachShowingAddsAQuarterAndAFullBarUnlocksTheNextLevel) {
  struct Case {
    float progress;
    int level;
    float fill, savedProgress;
    int savedLevel;
  };
  // A full bar saves progress 0 and the next level. What goes over is dropped, not carried on: 0.8
  // + 0.25 is 1.05, yet 0 is saved and not 0.05.
  const Case cases[] = {
      {0.5f, 1, 0.75f, 0.75f, 1},
      {0.75f, 1, 1, 0, 2},
      {0.8f, 2, 1, 0, 3},  // 1.05 bounded
      {0, 1, 0.25f, 0.25f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    Build(c.progress, c.level);
    EXPECT_FLOAT_EQ(fill->fillAmount, c.progress);  // set up from the save
    Frames(31);                                     // 0.5 s and a frame
    EXPECT_FLOAT_EQ(fill->fillAmount, c.fill);
    // The default of -1 cannot be mistaken for a saved 0, so a missing key fails the check.
    EXPECT_FLOAT_EQ(Data::Prefs().GetFloat(Data::ProgressPercentage, -1), c.savedProgress);
    EXPECT_EQ(Data::Prefs().GetInt(Data::PistonLevel, -1), c.savedLevel);
    // The old slider has to go before the next case, as both would work on the same two saved
    // values.
    engine.Destroy(slider);
    Frames(1);
  }
}

TEST_F(ProgressSlider, PicturesFollowThePistonLevelAndStopAtTheLast) {
  // Levels count from 1, so level 1 takes the first picture. Level 5 goes past the two there are
  // and keeps the second without an error.
  for (int level : {1, 2, 5}) {
    SCOPED_TRACE(level);
    Build(0, level);
    const std::string want = level == 1 ? "Piston1" : "Piston2";
    EXPECT_EQ(back->sprite, want);
    EXPECT_EQ(fill->sprite, want);
    engine.Destroy(slider);
    Frames(1);
  }
  EXPECT_EQ(Errors(), 0);
}

// A screen hidden mid-fill saves nothing; shown again it adds one quarter, not two.
TEST_F(ProgressSlider, HiddenBeforeTheFillArrivesCountsNothing) {
  Build(0.25f, 1);
  // 0.1 s into a fill of 0.5 s.
  Frames(6);
  slider->SetActive(false);
  // Longer than the rest of the fill would take, so a fill still running on the hidden slider
  // would have saved by now.
  Frames(40);
  EXPECT_FLOAT_EQ(Data::Prefs().GetFloat(Data::ProgressPercentage, -1), 0.25f);
  slider->SetActive(true);
  Frames(31);
  EXPECT_FLOAT_EQ(Data::Prefs().GetFloat(Data::ProgressPercentage, -1), 0.5f);
}

}  // namespace
