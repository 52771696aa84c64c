#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/GameController.h"
#include "game/runner/PlayerController.h"
#include "tests/game/runner/RunnerFixture.h"

using game::PlayerController;

namespace {

struct PlayerSteering : game::test::RunnerFixture {
  eng::Input& In() { return engine->GetInput(); }
};

std::string Fmt(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}

}  // namespace

// Shoot signal before steering, steering before the race clock, every frame.
TEST_F(PlayerSteering, FrameRunsShootThenSteerThenRaceClock) {
  StartRace(0.5f);
  EXPECT_FLOAT_EQ(Stats().maxEndurance, 22.5f);  // duration level 10
  std::vector<std::string> seen;
  auto a = PlayerController::OnCanShootTrue.Subscribe(
      [&] { seen.push_back("shoot " + Fmt(CarT().LocalPosition().x)); });
  auto b = PlayerController::OnEnduranceDecrease.Subscribe(
      [&](float, float) { seen.push_back("clock " + Fmt(CarT().LocalPosition().x)); });
  float arrow = -1;
  auto c = PlayerController::OnSetArrowPos.Subscribe([&](float f) { arrow = f; });

  Pc().SetGameplayPanelVariable();
  In().QueuePointerDown({300, 500});
  Frames(1);
  seen.clear();
  const float before = Stats().endurance;
  In().QueuePointerMove({350, 500});
  Frames(1, 0.5f);
  EXPECT_THAT(seen, testing::ElementsAre("shoot 0.00", "clock 0.50"));
  EXPECT_FLOAT_EQ(before - Stats().endurance, 1.0f);  // 2 points a second
  EXPECT_NEAR(arrow, Follower().GetPercent() - 0.2, 1e-5);

  // Without steering permission: no shoot signal, no steering, the clock runs on.
  Pc().UnsetGameplayPanelVariable();
  seen.clear();
  In().QueuePointerMove({400, 500});
  Frames(1);
  EXPECT_THAT(seen, testing::ElementsAre("clock 0.50"));

  // Straightening runs without permission too.
  CarT().SetLocalEulerAngles({0, 8, 0});
  Pc().rotateBack = true;
  Frames(1);
  EXPECT_NEAR(Signed(CarT().LocalEulerAngles().y), 4, 1e-3);
}

TEST_F(PlayerSteering, RaceClockStopsOnceEnduranceIsGone) {
  StartRace(0.5f);
  int drains = 0;
  auto a = PlayerController::OnEnduranceDecrease.Subscribe([&](float, float) { ++drains; });
  int completed = 0;
  auto b = game::GameController::OnLevelCompleted.Subscribe([&] { ++completed; });
  Stats().endurance = -1;  // a crash took more than was left
  Frames(1);
  EXPECT_FALSE(Pc().IsRaceStarted());
  EXPECT_EQ(drains, 0);
  // From race speed 5 the car stops in 1 s, then the level completes once.
  Frames(120);
  EXPECT_EQ(Follower().followSpeed, 0);
  EXPECT_EQ(Stats().endurance, 0);
  EXPECT_EQ(drains, 0);
  EXPECT_EQ(completed, 1);
}

TEST_F(PlayerSteering, DragMovesByPixelsOverHundredWithinExactLimits) {
  struct Case {
    const char* name;
    float down;
    std::vector<float> moves;
    float x;
  };
  const Case cases[] = {
      {"a press only stores the pointer", 500, {}, 0},
      {"the change since the last frame counts", 300, {350, 330}, 0.3f},
      {"past the right limit", 0, {700}, 3.5f},
      {"past the left limit", 700, {0}, -3.5f},
      {"back in from the limit", 0, {700, 650}, 3.0f},
  };
  MakeRunner("Player", 0.5f, "", "UI/StartPanel");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boot("Level 1");
    Pc().SetGameplayPanelVariable();
    In().QueuePointerDown({c.down, 500});
    Frames(1);
    EXPECT_FLOAT_EQ(CarT().LocalPosition().x, 0);
    for (float m : c.moves) {
      In().QueuePointerMove({m, 500});
      Frames(1);
    }
    EXPECT_FLOAT_EQ(CarT().LocalPosition().x, c.x);
    // The shared asset said +-1; the first frame made it +-3.5 for everyone.
    auto* limits = Pc().platformLimits.get();
    EXPECT_EQ(limits->MaxValue, 3.5f);
    EXPECT_EQ(limits->MinValue, -3.5f);
    In().QueuePointerUp({0, 500});
    Frames(1);
  }
}

TEST_F(PlayerSteering, RaceCarTiltsAndRollsButPlayerObjectStaysStraight) {
  for (const char* tag : {"Car", "Player"}) {
    SCOPED_TRACE(tag);
    const bool car = std::string(tag) == "Car";
    MakeRunner(tag, 0.5f, "", "UI/StartPanel");
    Boot("Level 1");
    eng::GameObject* body = engine->Find("Rig/Car/Body");
    Pc().SetGameplayPanelVariable();
    In().QueuePointerDown({300, 500});
    Frames(1);
    In().QueuePointerMove({360, 500});  // 60 px: far past the 10 degree bound
    Frames(1);
    EXPECT_NEAR(Signed(CarT().LocalEulerAngles().y), car ? 10 : 0, 1e-3);
    EXPECT_NEAR(Signed(body->GetTransform().LocalEulerAngles().z), car ? 10 : 0, 1e-3);
    In().QueuePointerMove({360.5f, 500});  // under a pixel: ease back by half
    Frames(1);
    EXPECT_NEAR(Signed(CarT().LocalEulerAngles().y), car ? 5 : 0, 1e-3);
    In().QueuePointerUp({360.5f, 500});
    Frames(1);
    EXPECT_EQ(Pc().rotateBack, car);
    EXPECT_NEAR(Signed(CarT().LocalEulerAngles().y), car ? 2.5f : 0, 1e-3);
  }
}

TEST_F(PlayerSteering, YawReadAs350IsMinusTen) {
  MakeRunner("Car", 0.5f, "", "UI/StartPanel");
  Boot("Level 1");
  CarT().SetLocalEulerAngles({0, 350, 0});
  Pc().rotateBack = true;
  Frames(1);
  EXPECT_NEAR(Signed(CarT().LocalEulerAngles().y), -5, 1e-3);
}

TEST_F(PlayerSteering, GunFollowsThePowerLevel) {
  struct Case {
    int power;
    int shown;
  };
  // Ten gun models: level n shows model n-1; past the last one, model 8; no level keeps the default.
  const Case cases[] = {{1, 0}, {3, 2}, {10, 9}, {11, 8}, {40, 8}, {0, 0}};
  MakeRunner("Player", 0.5f, "", "UI/StartPanel");
  Boot("Level 1");
  for (const Case& c : cases) {
    SCOPED_TRACE("Power level " + std::to_string(c.power));
    Store().SetInt("PowerLevel", c.power);
    Reload();
    eng::GameObject* guns = engine->Find("Rig/Car/Model/Guns");
    for (size_t i = 0; i < guns->ChildCount(); ++i)
      EXPECT_EQ(guns->GetChild(i)->ActiveSelf(), int(i) == c.shown) << "gun " << i;
  }
}

// A finger still down when the gameplay screen opens must not make the car jump.
TEST_F(PlayerSteering, PermissionStartsFromWherePointerIs) {
  MakeRunner("Player", 0.5f, "", "UI/StartPanel");
  Boot("Level 1");
  In().QueuePointerDown({600, 500});
  Frames(1);
  Pc().SetGameplayPanelVariable();
  Frames(1);
  EXPECT_FLOAT_EQ(CarT().LocalPosition().x, 0);
}
