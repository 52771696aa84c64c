#include <gmock/gmock.h>

#include <climits>

#include "engine/physics/BoxCollider.h"
#include "engine/world/MeshRenderer.h"
#include "game/core/GameController.h"
#include "game/pistons/MiniGameGateController.h"
#include "game/pistons/PistonMovementManager.h"
#include "tests/game/runner/RunnerFixture.h"

using game::PlayerController;

namespace {

// Eight small race cars T0..T7 whose body has a red and a blue paint slot.
struct RaceContacts : game::test::RunnerFixture {
  RaceContacts() {
    Write("content/common/assets/paint.json", R"({"assets": [
      {"type": "Material", "name": "Red", "color": [1, 0, 0, 1]},
      {"type": "Material", "name": "Blue", "color": [0, 0, 1, 1]}]})");
    for (int i = 0; i < 8; ++i) {
      const std::string name = "T" + std::to_string(i);
      Write("content/g/templates/" + name + ".json", R"({"name": ")" + name + R"(", "tag": "Car",
        "scale": [0.2, 0.2, 0.2],
        "components": [{"type": "PlayerController", "playerSpeed": "CarSpeed", "platformLimits": "Limits"}],
        "children": [{"name": "Tires"},
          {"name": "Body", "components": [{"type": "MeshRenderer", "mesh": "Cube", "materials": ["Red", "Blue"]}]}]})");
    }
  }

  // A car-choice gate at z 50 whose looks all start inactive, so a test picks
  // the one the car touches by switching it on.
  static std::string ChoiceGate() {
    std::string tiers;
    for (int t = 1; t <= 3; ++t) {
      const std::string n = std::to_string(t);
      tiers += R"(, {"name": "Tier)" + n + R"(", "children": [
        {"name": "Locked", "tag": "PassiveGate", "active": false,
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]}]},
        {"name": "Unlocked", "tag": "ActiveGate", "active": false,
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]}]}]})";
    }
    return R"({"name": "Machine", "position": [0, 0, 50], "children": [
      {"name": "Choice", "components": [{"type": "MiniGameGateController",
        "cars": ["T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7"]}],
       "children": [{"name": "Gears"})" +
           tiers + "]}]}";
  }

  eng::GameObject* NewCar() {
    for (eng::GameObject* c : engine->Find("Rig")->Children())
      if (c->CompareTag("Car")) return c;
    return nullptr;
  }
};

// The swap hands out cars[tier + band], band = saved level / 5 within 0..4, and
// turns one body slot white: slot 1 for an unlocked look or a best tier above 0.
TEST_F(RaceContacts, CarSwapPicksTheCarByTierAndLevelBand) {
  struct Case {
    int level;
    const char* look;  // the look switched on
    int maxCarIndex;
    const char* expected;
    size_t whiteSlot;
    const char* goneAfter;  // what the swap switches off besides the old car
  };
  const Case cases[] = {
      {12, "Machine/Choice/Tier1/Unlocked", 0, "T3", 1, "Machine/Choice/Tier1/Unlocked"},
      {30, "Machine/Choice/Tier2/Unlocked", 3, "T6", 1, "Machine/Choice/Tier2/Unlocked"},
      {0, "Machine/Choice/Tier2/Locked", 0, "T0", 0, ""},
      {7, "Machine/Choice/Tier3/Locked", 2, "T3", 1, "Machine/Choice/Tier2"},
      {4, "Machine/Choice/Tier1/Locked", 3, "T3", 1, "Machine/Choice/Tier3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.look) + " at level " + std::to_string(c.level));
    MakeRunner("Player", 0.5f, ChoiceGate());
    Boot("Level 1");
    Store().SetInt("Level", c.level);
    engine->Find("Machine/Choice")->GetComponent<game::MiniGameGateController>()->maxCarIndex = c.maxCarIndex;
    std::vector<eng::GameObject*> cams;
    auto sub = PlayerController::OnChangeCam.Subscribe([&](eng::GameObject* g) { cams.push_back(g); });
    const glm::vec3 was = CarT().Position();
    engine->Find(c.look)->SetActive(true);
    Frames(2);

    eng::GameObject* car = NewCar();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->Name(), c.expected);
    EXPECT_THAT(cams, testing::ElementsAre(car));
    EXPECT_NEAR(car->GetTransform().Position().y, was.y - 0.5f, 0.05f);
    auto* mesh = car->GetChild(1)->GetComponent<eng::MeshRenderer>();
    EXPECT_EQ(mesh->GetMaterialInstance(c.whiteSlot)->color, glm::vec4(1));
    EXPECT_NE(mesh->GetMaterialInstance(1 - c.whiteSlot)->color, glm::vec4(1));
    if (*c.goneAfter) {
      EXPECT_FALSE(engine->Find(c.goneAfter)->ActiveSelf());
    }
    // The old car can start no second swap and its shooter is off at once.
    EXPECT_FALSE(engine->Find("Rig/Car")->GetComponent<eng::BoxCollider>()->enabled());
    EXPECT_FALSE(engine->Find("Rig/Car/Model")->ActiveSelf());
    EXPECT_FALSE(engine->Find("Rig")->GetChild(2)->ActiveSelf());
    EXPECT_TRUE(car->GetComponent<PlayerController>()->HasSteeringPermission());
    EXPECT_TRUE(engine->Find("Rig/Car")->ActiveSelf());
    Frames(32);  // the grow tween takes 0.5 s
    EXPECT_NEAR(car->GetTransform().LocalScale().x, 1, 1e-4);
    EXPECT_FALSE(engine->Find("Rig/Car")->ActiveSelf());
  }
}

TEST_F(RaceContacts, ARaceCarOrAGateWithoutCarsSwapsNothing) {
  MakeRunner("Car", 0.5f, ChoiceGate());
  Boot("Level 1");
  engine->Find("Machine/Choice/Tier1/Unlocked")->SetActive(true);
  Frames(2);
  EXPECT_EQ(engine->Find("Rig")->ChildCount(), 3u);

  MakeRunner("Player", 0.5f,
             R"({"name": "Choice", "position": [0, 0, 50], "components": [{"type": "MiniGameGateController"}],
      "children": [{"name": "Gears"}, {"name": "Tier1", "children": [{"name": "Locked", "tag": "PassiveGate",
        "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]}]}]}]})");
  Boot("Level 1");
  Frames(2);
  EXPECT_NE(Errors().find("lists no cars"), std::string::npos) << Errors();
  EXPECT_TRUE(engine->Find("Rig/Car")->GetComponent<eng::BoxCollider>()->enabled());
  EXPECT_TRUE(engine->Find("Rig")->GetChild(2)->ActiveSelf());
}

// Reward = (Income level x 0.25 + 1) x ((fraction - 0.2) x 100), cut toward zero,
// added to the saved total when the race ends.
TEST_F(RaceContacts, RaceRewardFollowsIncomeAndDistance) {
  struct Case {
    int income;
    double fraction;
    float reward;
  };
  const Case cases[] = {{2, 0.75, 82},
                        {0, 0.5, 30},
                        {1, 0.333, 16},
                        {0, 0.1, -10},
                        {3, 0.15, -8},
                        // Income levels at the int limits pay past the int range, without wrapping.
                        {INT_MAX, 0.75, 29527900201.0f},
                        {INT_MIN, 0.75, -29527900105.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("income " + std::to_string(c.income) + " at " + std::to_string(c.fraction));
    StartRace(0.5f);
    Store().SetInt("IncomeLevel", c.income);
    Store().SetFloat("TotalCurrency", 100);
    Follower().SetEnabled(false);  // hold the car where the case puts it
    Follower().SetPercent(c.fraction);
    Stats().endurance = -1;
    Frames(120);
    EXPECT_FLOAT_EQ(Store().GetFloat("TotalCurrency", 0), 100 + c.reward);
  }
}

TEST_F(RaceContacts, RaceFinishSlowsOverAFifthOfItsSpeedAndRunsOnce) {
  StartRace(0.2f);
  int completed = 0;
  auto sub = game::GameController::OnLevelCompleted.Subscribe([&] { ++completed; });
  Follower().followSpeed = 10;
  Stats().endurance = 0;
  int frames = 0;
  while (completed == 0 && frames < 300) Frames(1), ++frames;
  EXPECT_NEAR(frames, 121, 2);  // 10 / 5 = 2 s, then one frame to notice
  EXPECT_EQ(Follower().followSpeed, 0);
  Frames(60);
  EXPECT_EQ(completed, 1);
}

// Reaching the level-end row in the race pays the distance at once: the
// completed screen already shows it and nothing waits for the endurance.
TEST_F(RaceContacts, TheLevelEndRowInTheRacePaysTheDistanceAtOnce) {
  MakeRunner("Car", 0.5f, RaceStartLine(50) + R"(, {"name": "End", "position": [0, 0, 60],
    "components": [{"type": "EndGameManager"}],
    "children": [{"name": "Row", "tag": "Obstacle", "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 1]}, {"type": "ObstacleController"}]}]})");
  Boot("Level 1");
  Frames(1);
  ASSERT_TRUE(Pc().IsRaceStarted());
  Store().SetFloat("TotalCurrency", 100);
  Store().SetInt("IncomeLevel", 0);
  int completed = 0;
  auto sub = game::GameController::OnLevelCompleted.Subscribe([&] { ++completed; });
  Follower().SetPercent(0.595);  // the row is 0.5 units ahead of the car's front
  Frames(3);
  ASSERT_EQ(completed, 1);
  EXPECT_FALSE(Pc().IsRaceStarted());
  EXPECT_EQ(Follower().followSpeed, 0);
  EXPECT_FLOAT_EQ(Store().GetFloat("TotalCurrency", 0), 100 + 39);  // (0.595 - 0.2) x 100, cut
  Frames(600);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(Store().GetFloat("TotalCurrency", 0), 100 + 39);
}

// Rank markers count only for a race car: a sound on entry, the rank-up on exit.
TEST_F(RaceContacts, RankMarkersCountOnlyForTheRaceCar) {
  for (const char* tag : {"Player", "Car"}) {
    SCOPED_TRACE(tag);
    MakeRunner(tag, 0.5f,
               R"({"name": "Marker", "tag": "RankController", "position": [0, 0, 50],
                 "components": [{"type": "BoxCollider", "isTrigger": true, "size": [8, 2, 1]}]})");
    Boot("Level 1");
    int ups = 0;
    auto sub = PlayerController::OnRankUp.Subscribe([&] { ++ups; });
    Frames(2);
    EXPECT_EQ(ups, 0);
    engine->Find("Marker")->GetTransform().SetPosition({0, 0, 90});
    Frames(2);
    EXPECT_EQ(ups, std::string(tag) == "Car" ? 1 : 0);
  }
}

TEST_F(RaceContacts, TouchingAPistonSendsItOffOnce) {
  MakeRunner("Player", 0.5f,
             R"({"name": "Piston", "tag": "PistonCollect", "position": [0, 0, 50],
                 "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]},
                                {"type": "PistonMovementManager"}]})");
  Boot("Level 1");
  Frames(2);
  EXPECT_TRUE(engine->Find("Piston")->GetComponent<game::PistonMovementManager>()->IsMoving());
}

// A rival hit costs a fifth of the starting endurance and shrinks the rival away.
TEST_F(RaceContacts, CrashingIntoARivalCostsEnduranceAndDestroysIt) {
  MakeRunner("Car", 0.5f,
             R"({"name": "Slot", "position": [0, 0, 50], "children": [
                 {"name": "Rival", "tag": "EnemyCar", "components": [
                   {"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]},
                   {"type": "EnemyCarTriggerController"}],
                  "children": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "Crash", "active": false}]}]})");
  Boot("Level 1");
  Stats().endurance = 12.5f;
  Frames(2);
  EXPECT_FLOAT_EQ(Stats().endurance, 12.5f - 2);
  EXPECT_FALSE(engine->Find("Slot/Rival")->GetComponent<eng::BoxCollider>()->enabled());
  Frames(20);
  EXPECT_EQ(engine->Find("Slot"), nullptr);
  ASSERT_NE(engine->Find("Crash"), nullptr);  // the effect stays, at the root
}

}  // namespace
