#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/world/SplineFollower.h"
#include "game/core/Data.h"
#include "game/race/EnemyCarStarter.h"
#include "game/race/EnemyCarTriggerController.h"
#include "game/race/EnemyCarsSpeedController.h"
#include "game/runner/CarLevelController.h"
#include "tests/game/race/RaceScene.h"

using game::CarLevelController;
using game::EnemyCarStarter;

namespace {

struct Rivals : game::test::RaceScene {
  // A row of `slots` slots of eight inactive rival models (fewer when `models` says so).
  eng::GameObject* Row(int slots, const std::vector<int>& models = {}) {
    eng::GameObject* row = Make("Row");
    row->SetActive(false);
    row->AddComponent<game::EnemyCarsSpeedController>();
    for (int s = 0; s < slots; ++s) {
      eng::GameObject* slot = Make("Slot" + std::to_string(s), {}, row);
      slot->AddComponent<eng::SplineFollower>();
      const int count = size_t(s) < models.size() ? models[size_t(s)] : 8;
      for (int m = 0; m < count; ++m) {
        eng::GameObject* model = Make("Rival" + std::to_string(m), {}, slot);
        model->SetActive(false);
        model->AddComponent<CarLevelController>();
        model->AddComponent<EnemyCarStarter>();
      }
    }
    return row;
  }
  static int ActiveModel(eng::GameObject* slot) {
    int found = -1;
    for (size_t m = 0; m < slot->ChildCount(); ++m)
      if (slot->GetChild(m)->ActiveSelf()) {
        EXPECT_EQ(found, -1) << "two models on in " << slot->Name();
        found = int(m);
      }
    return found;
  }
};

// A saved rank at the int floor (a damaged save read without a controller):
// the rivals' ranks stop there instead of wrapping round to the top.
TEST_F(Rivals, RanksBelowASavedRankAtTheFloorStopThere) {
  game::Data::Prefs().SetInt(game::Data::Rank, INT_MIN + 1);
  eng::GameObject* row = Row(3);
  row->SetActive(true);
  Frames(1);
  const int expected[] = {INT_MIN, INT_MIN, INT_MIN};
  for (size_t i = 0; i < 3; ++i) {
    eng::GameObject* slot = row->GetChild(i);
    const int m = ActiveModel(slot);
    ASSERT_GE(m, 0);
    EXPECT_EQ(slot->GetChild(size_t(m))->GetComponent<CarLevelController>()->rank, expected[i]) << i;
  }
}

// The model of each slot comes off the shared generator: the first as it was
// seeded, each later one as the previous rival's looks (seeded by its rank) left it.
TEST_F(Rivals, RowPicksOneModelPerSlotAndCountsRanksDown) {
  game::Data::Prefs().SetInt(game::Data::Rank, 500);
  engine.GetRandom().Reseed(42);
  eng::GameObject* row = Row(4, {8, 8, 8, 0});
  row->SetActive(true);
  Frames(1);

  eng::Random replay(42);
  std::vector<int> expected;
  for (int i = 0; i < 3; ++i) {
    expected.push_back(replay.Range(0, 8));
    replay.Reseed(uint64_t(500 - 1 - i));
    // The looks: nitro, spoiler, wrap, tire set (these models have no paint list).
    (void)replay.Range(0, 1), (void)replay.Range(1, 6), (void)replay.Range(1, 5), (void)replay.Range(0, 8);
  }
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    eng::GameObject* slot = row->GetChild(size_t(i));
    ASSERT_EQ(ActiveModel(slot), expected[size_t(i)]);
    auto* car = slot->GetChild(size_t(expected[size_t(i)]))->GetComponent<CarLevelController>();
    EXPECT_EQ(car->rank, 500 - 1 - i);
    EXPECT_FALSE(car->firstTime);
  }
  // The empty slot is reported, not fatal.
  EXPECT_EQ(Errors(), 1);
  EXPECT_FALSE(row->GetComponent<game::EnemyCarsSpeedController>()->oneTime);
  // Only the chosen models listen for the race.
  EXPECT_EQ(CarLevelController::OnSetEnemyCarSpeed.SubscriberCount(), 3u);
}

// One rival at z 200 on its follower, and the race car moved along z.
struct RivalDrive : Rivals {
  eng::GameObject* slot = nullptr;
  eng::GameObject* rival = nullptr;
  eng::GameObject* car = nullptr;
  void SetUp() override {
    Make("PlayerObject")->SetTag("Player");
    car = Make("RaceCar");
    car->SetTag("Car");
    slot = Make("Slot", {0, 0, 200});
    slot->AddComponent<eng::SplineFollower>();
    rival = Make("Rival", {0, 0, 200}, slot);
    rival->AddComponent<EnemyCarStarter>();
    Frames(1);  // the rival's first frame, long before the race
  }
  float Speed() { return slot->GetComponent<eng::SplineFollower>()->followSpeed; }
  EnemyCarStarter& Starter() { return *rival->GetComponent<EnemyCarStarter>(); }
  void CarAt(float z) {
    car->GetTransform().SetPosition({0, 0, z});
    Frames(1);
  }
};

TEST_F(RivalDrive, WaitsForTheRaceAndTheCarWithinReach) {
  CarAt(190);
  EXPECT_FALSE(Starter().isStart);  // no race yet: nothing runs
  EXPECT_EQ(Starter().player.get()->Tag(), "Player");

  CarLevelController::OnSetEnemyCarSpeed.Raise(12);
  EXPECT_EQ(Starter().player.get(), car);
  EXPECT_FALSE(Starter().canCheck);
  CarAt(79);  // 121 behind
  EXPECT_FALSE(Starter().isStart);
  CarAt(230);  // ahead does not start it either
  EXPECT_FALSE(Starter().isStart);
  CarAt(80);  // 120 behind
  EXPECT_TRUE(Starter().isStart);
  EXPECT_EQ(Speed(), 0);
  CarAt(80);
  EXPECT_FLOAT_EQ(Speed(), 1.5f);
}

TEST_F(RivalDrive, SpeedFollowsTheGapAndStopsOncePassed) {
  CarLevelController::OnSetEnemyCarSpeed.Raise(12);
  CarAt(100);
  ASSERT_TRUE(Starter().isStart);
  struct Step {
    float carZ, speed;
  };
  const Step steps[] = {
      {170, 6},     // 30 behind
      {190, 12},    // 10 behind: 18 bounded to the top speed
      {0, 1},       // 200 behind: 0.9 raised to 1
      {201, 1},     // alongside, less than 2 ahead: unchanged
      {202, 0},     // passed
      {150, 3.6f},  // behind again: drives again
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.carZ);
    CarAt(s.carZ);
    EXPECT_FLOAT_EQ(Speed(), s.speed);
  }
  // Once per setting off, not once a frame.
  EXPECT_EQ(Count("start"), 2);
}

TEST_F(RivalDrive, OnlyEnabledRivalsHearTheRaceStart) {
  rival->SetActive(false);
  CarLevelController::OnSetEnemyCarSpeed.Raise(12);
  EXPECT_TRUE(Starter().canCheck);
  EXPECT_EQ(Starter().maxSpeed, 0);
}

TEST_F(RivalDrive, CrashShrinksTheRivalAndDropsItsFollower) {
  auto* box = rival->AddComponent<eng::BoxCollider>();
  for (int i = 0; i < 3; ++i) Make("Part" + std::to_string(i), {0, 0, 200}, rival);
  eng::GameObject* burst = Make("Burst", {0, 1, 200}, rival);
  burst->SetActive(false);
  auto* crash = rival->AddComponent<game::EnemyCarTriggerController>();

  crash->CrashedCar(car);
  crash->CrashedCar(car);  // a second collider in the same step
  EXPECT_FALSE(box->enabled());
  EXPECT_TRUE(burst->ActiveSelf());
  EXPECT_EQ(burst->Parent(), nullptr);
  Frames(6);  // 0.1 s
  const float mid = rival->GetTransform().LocalScale().x;
  EXPECT_LT(mid, 1);
  EXPECT_GT(mid, 0.01f);
  eng::Ref<eng::GameObject> slotRef(slot);
  Frames(10);  // past 0.25 s
  EXPECT_FALSE(slotRef);
  EXPECT_EQ(engine.Find("Burst"), burst);
  EXPECT_EQ(Errors(), 0);
}

}  // namespace
