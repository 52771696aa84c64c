/*
 * Checks the gear machine built by the shared piston fixture: adding gear level moves a bar, and
 * the end of that movement raises an event and unlocks car tiers on the gate. Tests feed the bar,
 * step enough frames for its tween to finish, then read the gate's looks, its highest car index
 * and the gear tweens. The level sets both how much gear fills the bar and which cars the tiers
 * show.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/world/SpriteRenderer.h"
#include "tests/game/pistons/PistonFixture.h"

namespace {

using game::test::PistonFixture;
struct GearMachine : PistonFixture {
  // Unlocked look on and locked look off, and the tier's gears turning.
  bool Unlocked(int t) {
    // Gear set S4 is the base, so tier t owns set S(4 + t): tier 1 turns S5 and tier 3 turns S7.
    const std::string tier = "Machine/Gate/T" + std::to_string(t);
    const bool looks = Go(tier + "/Unlocked")->ActiveSelf() && !Go(tier + "/Locked")->ActiveSelf();
    const bool turning =
        tweens->IsTweening(Go("Machine/Gate/Gears/S" + std::to_string(4 + t) + "/g0")->GetTransform());
    EXPECT_EQ(looks, turning) << "tier " << t;
    return looks;
  }
};

}  // namespace

TEST_F(GearMachine, TheGearNeedGrowsWithTheLevelBandUpToBandFive) {
  // A band is five levels, and each adds 12.5 to a base of 50 with the fraction dropped: level 12
  // is in band 2 and needs 75, level 5 needs 62. Level 40 stays at band 5, and a negative level
  // counts as band 0.
  const std::pair<int, float> cases[] = {{0, 50},  {4, 50},   {5, 62},   {9, 62},   {12, 75},
                                         {15, 87}, {20, 100}, {25, 112}, {40, 112}, {-3, 50}};
  for (auto [level, need] : cases)
    EXPECT_FLOAT_EQ(game::MiniGameLevelController::GearNeedForLevel(level), need) << level;
  Start(Machine(), 12);
  EXPECT_FLOAT_EQ(Bar().gearNeedForFull, 75);
}

TEST_F(GearMachine, TheBarFollowsTheTotalAndTiersUnlockWhenItsTweenEnds) {
  Start(Machine(), 1);
  // Lies outside the 0 to 1 range of real fractions, so the first step can tell that no event has
  // come yet.
  float seen = -1;
  eng::Connection c =
      game::MiniGameLevelController::OnGearLevelAdded.Subscribe([&](float p, eng::Material*) { seen = p; });
  struct Step {
    float add;
    float fraction;
    int maxCarIndex;
    bool t1, t2, t3;
  };
  // Need 50 at level 1.
  const Step steps[] = {
      {13, 0.26f, 0, false, false, false}, {4, 0.34f, 1, true, false, false}, {-30, 0, 1, true, false, false},
      {50, 0.74f, 2, true, true, false},   {500, 1, 3, true, true, true},
  };
  // The total itself may go below zero; only the fraction is clamped. After 13 + 4 = 17, taking 30
  // leaves -13 and shows 0, and adding 50 gives 37 / 50 = 0.74. The drop to 0 does not lock tier 1
  // again or lower maxCarIndex.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.add);
    Bar().AddGearLevel(s.add);
    Frames(5);
    EXPECT_NE(seen, s.fraction);  // raised only once the bar has moved
    Frames(15);
    EXPECT_FLOAT_EQ(seen, s.fraction);
    EXPECT_NEAR(BarScale("Fill"), s.fraction * 2.55f, 1e-4f);
    // The two pieces share a fixed length, so whatever Fill gains Rest must lose: at 0.26 they are
    // 0.663 and 1.887.
    EXPECT_NEAR(BarScale("Fill") + BarScale("Rest"), 2.55f, 1e-4f);
    EXPECT_EQ(Gate().maxCarIndex, s.maxCarIndex);
    EXPECT_EQ(Unlocked(1), s.t1);
    EXPECT_EQ(Unlocked(2), s.t2);
    EXPECT_EQ(Unlocked(3), s.t3);
  }
  EXPECT_EQ(eng::Log::ErrorCount(), 0) << Errors();
}

TEST_F(GearMachine, TiersShowTheCarsOfTheLevelBand) {
  struct Case {
    int level;
    int firstModel;  // model of tier 1; tier t shows firstModel + t - 1
    int firstPicture;
  };
  // Pictures are numbered one above the models: at level 12, tier 3 shows M4 with Pic5. Level 40
  // ends at M6, the last model.
  const Case cases[] = {{1, 0, 1}, {12, 2, 3}, {40, 4, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Start(Machine(), c.level);
    for (int t = 1; t <= 3; ++t)
      for (const char* look : {"Locked", "Unlocked"}) {
        const std::string at = "Machine/Gate/T" + std::to_string(t) + "/" + look;
        for (int m = 0; m < 7; ++m)
          EXPECT_EQ(Go(at + "/Models/M" + std::to_string(m))->ActiveSelf(), m == c.firstModel + t - 1)
              << at << m;
        EXPECT_EQ(Go(at + "/Picture")->GetComponent<eng::SpriteRenderer>()->sprite,
                  "Pic" + std::to_string(c.firstPicture + t - 1))
            << at;
      }
    // The base set turns from the start, down to its fifth gear, while tier 1's set waits for the
    // unlock.
    EXPECT_TRUE(tweens->IsTweening(Go("Machine/Gate/Gears/S4/g4")->GetTransform()));
    EXPECT_FALSE(tweens->IsTweening(Go("Machine/Gate/Gears/S5/g0")->GetTransform()));
    EXPECT_EQ(Gate().maxCarIndex, 0);
  }
}

TEST_F(GearMachine, RepeatedUpdatesDoNotPileUpGearTweens) {
  Start(Machine(), 1);
  // 100 is twice the need at level 1, so all three tiers open and their gears join the base set.
  Bar().AddGearLevel(100);
  Frames(20);
  const size_t running = tweens->ActiveCount();
  for (int i = 0; i < 50; ++i) Gate().GateActivater(1, nullptr);
  EXPECT_EQ(tweens->ActiveCount(), running);
  // Base and three tiers: twenty gears, one tween each.
  EXPECT_EQ(running, 20u);
  // Still one turn per second: a quarter turn in a quarter second.
  eng::Transform& gear = Go("Machine/Gate/Gears/S7/g2")->GetTransform();
  const float before = gear.LocalEulerAngles().z;
  Frames(15);
  // Adding 360 before fmod handles an angle that wraps: from 300 to 30 gives 30 - 300 + 360 = 90.
  EXPECT_NEAR(std::fmod(gear.LocalEulerAngles().z - before + 360, 360.0f), 90, 1);
}

TEST_F(GearMachine, ABrokenGateLayoutIsReportedNotFatal) {
  std::string m = Machine();
  // Drop the models of every look: a designer's slip.
  for (size_t at; (at = m.find(R"({"name": "Models")")) != std::string::npos;) {
    // Replaces the text up to the first closing "]}" with an empty object, which keeps the later
    // siblings at their child positions. The new name no longer matches the search, so the loop
    // moves on to the next look and ends.
    const size_t end = m.find("]}", at);
    m.replace(at, end + 2 - at, R"({"name": "Empty"})");
  }
  Start(m, 1);
  // Three tiers with two looks each make six reports.
  EXPECT_EQ(ErrorsMentioning("Car-choice gate Machine/Gate has no car model"), 6) << Errors();
  Bar().AddGearLevel(100);
  Frames(20);
  EXPECT_EQ(Gate().maxCarIndex, 3);
}
