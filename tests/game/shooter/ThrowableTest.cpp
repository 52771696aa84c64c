#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "game/pistons/MiniGameLevelController.h"
#include "game/pistons/PistonEvolveController.h"
#include "game/runner/GateController.h"
#include "tests/game/shooter/ShooterFixture.h"

namespace {

const char* const kTrigger =
    R"({"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 0.4], "center": [0, 1, 0]})";

// Targets 10 ahead of the gun, in the way of its shots.
std::string Gate() {
  return std::string(R"({"name": "Gate", "tag": "Gate", "position": [0, 0, 10], "components": [)") +
         kTrigger + R"(, {"type": "GateController", "BuffAmount": 4}]})";
}
std::string Obstacle() {
  return std::string(R"({"name": "Block", "tag": "Obstacle", "position": [0, 0, 10], "components": [)") +
         kTrigger + "]}";
}
std::string Sign() {
  return std::string(R"({"name": "Sign", "position": [0, 0, 10], "components": [)") + kTrigger + "]}";
}
// Piston root -> evolve object -> variant (the part shots hit) -> gear stack -> one row of 3 gears.
std::string Piston() {
  return std::string(R"({"name": "Piston", "components": [{"type": "PistonMovementManager"}], "children": [
    {"name": "Evolve", "components": [{"type": "PistonEvolveController"}], "children": [
      {"name": "Variant", "tag": "Piston", "position": [0, 0, 10], "components": [)") +
         kTrigger + R"(], "children": [
        {"name": "Stack", "children": [{"name": "Row", "children": [
          {"name": "G0", "active": false}, {"name": "G1", "active": false}, {"name": "G2", "active": false}]}]}]}]}]})";
}
// Gear machine -> car-choice gate -> tier -> look; the bar pieces at 1/0/0 and 1/0/3.
std::string Machine() {
  return std::string(R"({"name": "Machine", "components": [{"type": "MiniGameLevelController"}], "children": [
    {"name": "Choice", "children": [{"name": "Tier", "children": [
      {"name": "Look", "tag": "ActiveGate", "position": [0, 0, 10], "components": [)") +
         kTrigger + R"(]}]}]},
    {"name": "Bar", "children": [{"name": "Frame", "children": [
      {"name": "Fill"}, {"name": "A"}, {"name": "B"}, {"name": "Rest"}]}]}]})";
}

struct Hits : game::test::ShooterFixture {
  template <class C>
  C& At(const std::string& path) {
    return *engine->Find(path)->GetComponent<C>();
  }
};

}  // namespace

// What a shot does to what it meets, and whether it ends there: an ended shot
// is back in the pool long before its 0.625 s flight would be over, and its
// cut-short flight never returns it a second time.
TEST_F(Hits, EachTargetTakesTheDamageAndEndsTheShot) {
  struct Case {
    const char* name;
    std::string object;
    float power;
    bool ends;
    std::vector<std::string> clips;
    float (*effect)(Hits&);  // the target's number after the hit
    float expected;
  };
  const Case cases[] = {
      {"gate",
       Gate(),
       3,
       true,
       {"Ping"},
       [](Hits& h) { return h.At<game::GateController>("Gate").BuffAmount; },
       7},
      {"gate, negative power",
       Gate(),
       -6,
       true,
       {"Ping"},
       [](Hits& h) { return h.At<game::GateController>("Gate").BuffAmount; },
       -2},
      {"piston",
       Piston(),
       3,
       true,
       {"Skarn"},
       [](Hits& h) { return h.At<game::PistonEvolveController>("Piston/Evolve").currentLevel; },
       4},
      {"car-choice look",
       Machine(),
       5,
       true,
       {},
       [](Hits& h) { return h.At<game::MiniGameLevelController>("Machine").CurrentGearLevel(); },
       5},
      {"obstacle", Obstacle(), 3, true, {}, [](Hits&) { return 0.0f; }, 0},
      {"untagged", Sign(), 3, false, {}, [](Hits&) { return 0.0f; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeLevel({{"maxPower", 100}}, c.object);
    Boot("Level 1");
    audioBackend.Clear();
    Gun().power = c.power;
    FireOnce();
    game::Throwable& shot = *Shots().at(0);
    Frames(20);  // the target is met after about 14 frames
    EXPECT_EQ(shot.InPool, c.ends);
    EXPECT_THAT(Clips(), testing::ElementsAreArray(c.clips));
    EXPECT_FLOAT_EQ(c.effect(*this), c.expected);
    Frames(40);
    EXPECT_TRUE(shot.InPool);
    EXPECT_FLOAT_EQ(c.effect(*this), c.expected);
    EXPECT_EQ(Manager().InactiveCount, 1);
    EXPECT_EQ(Manager().ActiveCount, 0);
    EXPECT_EQ(Errors(), "");
  }
}

TEST_F(Hits, FullPistonLetsTheShotThrough) {
  MakeLevel(nlohmann::json::object(), Piston());
  Boot("Level 1");
  At<game::PistonEvolveController>("Piston/Evolve").isGearFull = true;
  audioBackend.Clear();
  FireOnce();
  game::Throwable& shot = *Shots().at(0);
  Frames(20);
  EXPECT_FALSE(shot.InPool);
  EXPECT_GT(shot.transform().Position().z, 11);
  Frames(20);
  EXPECT_TRUE(shot.InPool);  // at the end of its range
  EXPECT_FLOAT_EQ(At<game::PistonEvolveController>("Piston/Evolve").currentLevel, 1);
  EXPECT_TRUE(Clips().empty());
}

// Two guns: each manager takes back only the projectiles of its own pool.
TEST_F(Hits, ManagersReturnOnlyTheirOwnShots) {
  MakeLevel(nlohmann::json::object(), Gun("Other"));
  Boot("Level 1");
  auto& other = *engine->Find("Other")->GetComponent<game::Shooter>();
  other.canShoot = true;
  other.shootTimer = 1000;
  FireOnce();
  other.SetEnabled(false);
  game::Throwable& mine = *Shots().at(0);
  game::Throwable& theirs = *engine->Find("Other")->GetChild(1)->GetComponent<game::Throwable>();
  ASSERT_NE(mine.throwablePool, theirs.throwablePool);

  game::Throwable::OnMovementCompleted.Raise(&theirs, theirs.throwablePool);
  EXPECT_TRUE(theirs.InPool);
  EXPECT_FALSE(mine.InPool);
  EXPECT_EQ(mine.throwablePool->CountActive(), 1u);
  EXPECT_EQ(theirs.throwablePool->CountInactive(), 1u);
  EXPECT_EQ(Errors(), "");
}

// Beyond maxCapacity kept, returned projectiles are destroyed with a line each.
TEST_F(Hits, SurplusReturnsAreDestroyed) {
  MakeLevel({{"fireRate", 20}}, "", {{"ThrowablePrefab", "Shot"}, {"maxCapacity", 1}});
  Boot("Level 1");
  Gun().canShoot = true;
  Frames(60);  // a shot every 0.15 s, each flying 0.625 s: several out at once
  ASSERT_GT(Manager().ThrowablePool->CountAll(), 2u);
  Gun().SetEnabled(false);
  Frames(60);
  EXPECT_TRUE(Logged("Shot destroyed because max number of objects reached."));
  EXPECT_EQ(Manager().InactiveCount, 1);
  EXPECT_EQ(Manager().ActiveCount, 0);
  EXPECT_EQ(Shots().size(), 1u);
}
