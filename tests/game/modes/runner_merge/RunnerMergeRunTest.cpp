/*
 * Plays the runner-merge mode in a booted level and checks the start button, dragging, obstacles,
 * money pickups and the end of the track. Make builds the level as JSON text in which a follower
 * carries the runner along a straight spline, so progress along z belongs to the follower while
 * the sideways move shows in the runner's local x. Each test calls Make, then Start, then steps
 * frames and reads back position, speed, health or stored money.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world/Animator.h"
#include "engine/world/SplineFollower.h"
#include "game/core/GameController.h"
#include "game/modes/runner_merge/MergeRunnerPlayerController.h"
#include "game/modes/runner_merge/RunnerMergeGameManager.h"
#include "game/runner/ObstacleController.h"
#include "tests/game/GameFixture.h"

namespace {

using game::MergeRunnerPlayerController;
using game::RunnerMergeGameManager;

// A 100-unit track along z with the character on a follower at z 0 and the
// gameplay screen up; `track` adds objects along it (JSON objects, comma first).
struct RunnerMergeRun : game::test::GameFixture {
  void Make(const std::string& track = "") {
    // The runner component refers to these assets by name, so they are written before MakeGame.
    // The limits differ in size, 2 to the right and 1.5 to the left, so mixing up the two ends
    // would show in the drag test.
    Write("content/common/assets/run.json", R"({"assets": [
      {"type": "FloatVariable", "name": "RunSpeed", "Value": 6},
      {"type": "ClampVariable", "name": "RunLimits", "MaxValue": 2, "MinValue": -1.5}]})");
    std::string objects = LevelObjects(true, "UI/GamePlayPanel", "GameController");
    // Drops the closing bracket of the JSON array so the objects below join the same array; the
    // bracket added after `track` closes it again.
    objects.pop_back();
    objects += R"(,
      {"name": "Manager", "components": [{"type": "RunnerMergeGameManager", "playerCam": "RunCam"}]},
      {"name": "RunCam", "active": false, "components": [{"type": "Camera"}]},
      {"name": "Track", "components": [{"type": "Spline", "points": [[0, 0, 0], [0, 0, 100]]}]},
      {"name": "Rig", "components": [{"type": "SplineFollower", "spline": "Track"},
                                     {"type": "TrackEndCompletion"}],
       "children": [{"name": "Runner", "components": [
         {"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 1], "center": [0, 1, 0]},
         {"type": "Animator"},
         {"type": "MergeRunnerPlayerController", "playerSpeed": "RunSpeed", "platformLimits": "RunLimits"}]}]})" +
               track + "]";
    MakeGame(1, objects);
    Boot("Level 1");
  }
  // std::to_string writes a plain decimal such as -0.400000, which is a valid JSON number. A
  // health of 3 lets a test recognise a hit by any lower value.
  static std::string Obstacle(const std::string& name, float x, float z) {
    return R"(, {"name": ")" + name + R"(", "tag": "Obstacle", "position": [)" + std::to_string(x) + ", 0, " +
           std::to_string(z) + R"(], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 1], "center": [0, 1, 0]},
      {"type": "ObstacleController", "maxHealth": 3}]})";
  }
  static std::string Money(float z, float amount) {
    return R"(, {"name": "Coin", "tag": "Collectable", "position": [0, 0, )" + std::to_string(z) +
           R"(], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 1], "center": [0, 1, 0]},
      {"type": "MoneyCollectableController", "moneyAmount": )" +
           std::to_string(amount) + "}]}";
  }
  // Looked up on every call instead of being kept, because a test may boot the level more than
  // once and a stored reference could belong to the earlier load.
  MergeRunnerPlayerController& Pc() {
    return *engine->Find("Rig/Runner")->GetComponent<MergeRunnerPlayerController>();
  }
  eng::SplineFollower& Follower() { return *engine->Find("Rig")->GetComponent<eng::SplineFollower>(); }
  eng::Transform& RunnerT() { return engine->Find("Rig/Runner")->GetTransform(); }
  // The frame after the button lets the run take effect before a test reads speed, camera or
  // animation.
  void Start() {
    RunnerMergeGameManager::instance->StartGameButton();
    Frames(1);
  }
  eng::Input& In() { return engine->GetInput(); }
};

TEST_F(RunnerMergeRun, StartButtonBeginsTheRunOnTheRunCamera) {
  Make();
  In().QueuePointerDown({300, 600});
  Frames(1);
  // During a run these 200 pixels would move the runner 2 units, so an x of 0 shows that the drag
  // was ignored.
  In().QueuePointerMove({500, 600});
  Frames(5);
  // Before the start nothing moves, whatever the pointer does.
  EXPECT_FLOAT_EQ(RunnerT().LocalPosition().x, 0);
  EXPECT_EQ(Follower().followSpeed, 0);
  EXPECT_FALSE(engine->Find("RunCam")->ActiveSelf());
  // Released before the start so that this press cannot carry over into the run as a drag.
  In().QueuePointerUp({500, 600});
  Frames(1);

  Start();
  EXPECT_TRUE(engine->Find("RunCam")->ActiveSelf());
  EXPECT_EQ(Follower().followSpeed, 6);
  EXPECT_TRUE(engine->Find("Rig/Runner")->GetComponent<eng::Animator>()->GetBool("Run"));
}

TEST_F(RunnerMergeRun, DragMovesByPixelsOverHundredWithinTheAssetsLimits) {
  struct Case {
    const char* name;
    float down;
    std::vector<float> moves;
    float x;
  };
  // Each move adds its pixel change divided by 100, and the result is clamped every frame. From
  // 300, moves to 350 and 330 give 0.5 - 0.2 = 0.3. From 0, a move to 700 asks for 7 and stops at
  // 2; going back to 650 then takes 0.5 off the clamped 2, giving 1.5, not off the 7 that was
  // asked for.
  const Case cases[] = {
      {"a press only stores the pointer", 500, {}, 0}, {"each frame's change counts", 300, {350, 330}, 0.3f},
      {"past the right limit", 0, {700}, 2.0f},        {"past the left limit", 700, {0}, -1.5f},
      {"back in from the limit", 0, {700, 650}, 1.5f},
  };
  Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new boot per case puts the runner back at x 0, which the check after the press relies on.
    Boot("Level 1");
    Start();
    In().QueuePointerDown({c.down, 500});
    Frames(1);
    EXPECT_FLOAT_EQ(RunnerT().LocalPosition().x, 0);
    for (float m : c.moves) {
      In().QueuePointerMove({m, 500});
      Frames(1);
    }
    EXPECT_FLOAT_EQ(RunnerT().LocalPosition().x, c.x);
    In().QueuePointerUp({0, 500});
    Frames(1);
  }
  // The asset keeps its own limits.
  auto* limits = Pc().platformLimits.get();
  EXPECT_EQ(limits->MaxValue, 2.0f);
  EXPECT_EQ(limits->MinValue, -1.5f);
}

TEST_F(RunnerMergeRun, TwoObstaclesInOneStepFailTheLevelOnce) {
  // All boxes are 1 wide, so the obstacles span -0.9 to 0.1 and -0.1 to 0.9, and a runner at x 0
  // covering -0.5 to 0.5 overlaps both at the same z.
  Make(Obstacle("Left", -0.4f, 3) + Obstacle("Right", 0.4f, 3));
  int overs = 0;
  // The callback writes to `overs` by reference; the counter is declared first, so it outlives the
  // subscription.
  auto sub = game::GameController::OnGameOver.Subscribe([&] { ++overs; });
  Start();
  Frames(60);
  EXPECT_EQ(overs, 1);
  EXPECT_EQ(Follower().followSpeed, 0);
  EXPECT_FALSE(engine->Find("Rig/Runner")->GetComponent<eng::Animator>()->GetBool("Run"));
  // Only the obstacle met first took the hit.
  int hit = 0;
  for (const char* name : {"Left", "Right"})
    hit += engine->Find(name)->GetComponent<game::ObstacleController>()->CurrentHealth() < 3;
  EXPECT_EQ(hit, 1);
}

TEST_F(RunnerMergeRun, PickupsCreditMoneyAndTheTrackEndCompletesTheLevel) {
  Make(Money(4, 7) + Money(8, 5));
  int completed = 0;
  auto sub = game::GameController::OnLevelCompleted.Subscribe([&] { ++completed; });
  // The test compares the gain, so money already in the store does not matter: 7 + 5 = 12.
  const float before = Store().GetFloat("TotalCurrency", 0);
  Start();
  Frames(60 * 20);  // 100 units at 6 a second, and the credits' half second
  EXPECT_FLOAT_EQ(Store().GetFloat("TotalCurrency", 0) - before, 12);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Errors(), "");
}

}  // namespace
