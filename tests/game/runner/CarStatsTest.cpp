#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "game/runner/CarLevelController.h"
#include "tests/game/runner/RunnerFixture.h"

using game::CarLevelController;

TEST(CarStats, RaceValuesFromLevels) {
  struct Case {
    float level, speed, endurance, rival;
  };
  const Case cases[] = {
      {0, 5, 10, 5},  // rival two thirds of 5, raised to the floor
      {10, 12.5f, 22.5f, 12.5f * 2 / 3},
      {40, 30, 60, 35.0f * 2 / 3},  // race speed bounded, rival from the unbounded 35
      {200, 30, 200, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_FLOAT_EQ(CarLevelController::RaceSpeedFor(c.level), c.speed);
    EXPECT_FLOAT_EQ(CarLevelController::EnduranceFor(c.level), c.endurance);
    EXPECT_FLOAT_EQ(CarLevelController::RivalSpeedFor(c.level), c.rival);
  }
}

namespace {
struct CarStatsInScene : game::test::RunnerFixture {};
}  // namespace

// A race car's levels never fall below where they started; the labels follow each change.
TEST_F(CarStatsInScene, GateLevelsAreFlooredAtTheStartingLevel) {
  MakeRunner("Car", 0.5f, "", "UI/StartPanel");
  std::vector<std::string> labels;
  auto sub =
      CarLevelController::OnSetSpeedStatUI.Subscribe([&](const std::string& t) { labels.push_back(t); });
  Boot("Level 1");
  CarLevelController& car = Stats();
  labels.clear();
  car.carDefaultSpeed = car.carSpeedLevel = 8;
  car.AddSpeed(3);
  car.AddSpeed(-5);
  EXPECT_EQ(car.carSpeedLevel, 8);
  EXPECT_THAT(labels, testing::ElementsAre("Lvl 11", "Lvl 8"));
  float raised = -1;
  auto s2 = CarLevelController::OnSetCarSpeed.Subscribe([&](float s) { raised = s; });
  car.SetPlayerSpeed();
  EXPECT_FLOAT_EQ(raised, 11);
  EXPECT_FLOAT_EQ(Follower().followSpeed, 11);  // the car's follower takes the race speed
  EXPECT_FLOAT_EQ(car.endurance, 22.5f);
}

// The labels write the level in the general number format: no trailing zeros,
// a whole level without decimals.
TEST_F(CarStatsInScene, LabelsWriteTheLevelWithoutTrailingZeros) {
  struct Case {
    float start;
    int add;
    const char* label;
  };
  const Case cases[] = {{8.5f, 0, "Lvl 8.5"}, {8, 0, "Lvl 8"},        {8.25f, 2, "Lvl 10.25"},
                        {0.5f, 0, "Lvl 0.5"}, {998.5f, 3, "Lvl 999"}, {12.75f, -1, "Lvl 12.75"}};
  MakeRunner("Car", 0.5f, "", "UI/StartPanel");
  Boot("Level 1");
  CarLevelController& car = Stats();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string speed, duration;
    auto a = CarLevelController::OnSetSpeedStatUI.Subscribe([&](const std::string& t) { speed = t; });
    auto b = CarLevelController::OnSetDurationStatUI.Subscribe([&](const std::string& t) { duration = t; });
    car.carDefaultSpeed = car.carSpeedLevel = c.start;
    car.carDefaultEndurance = car.carDurationLevel = c.start;
    car.AddSpeed(c.add);
    car.AddDuration(c.add);
    EXPECT_EQ(speed, c.label);
    EXPECT_EQ(duration, c.label);
  }
}
