/*
 * Plays the piston rules in loaded level scenes: hits fill gears and raise the power, a trip
 * carries that power to the gear machine, and the saved character picks the variant. Most tests
 * with a machine first let 0.6 s pass, because a piston gets its target from an announcement the
 * machine makes after loading. Later checks depend on how many frames have run since the trip
 * began, so changing one wait shifts the numbers expected after it.
 */
#include <gtest/gtest.h>

#include "engine/world/Animator.h"
#include "tests/game/pistons/PistonFixture.h"

namespace {

using game::test::PistonFixture;
// Derived without additions so that these tests form a suite of their own on the shared fixture.
struct Pistons : PistonFixture {};

}  // namespace

TEST_F(Pistons, EachHitFillsOneGearAndOnlyNonLastGearsAddDamage) {
  Start(Piston("P", {3, 2}) + "," + Machine());
  Seconds(0.6f);  // the machine has announced itself
  auto& evolve = Evolve("P");
  // The state expected after one hit. index is the row being filled and gearIndex the next gear in
  // it, so the third hit completes R0, gives 1 and 0 and shows R1. The fifth gives index 2, one
  // past the last row.
  struct Hit {
    const char* label;
    int index, gearIndex;
    bool row1Shown;
    // Rises by 0.5 with each gear that also adds damage, and stays put on the last gear of a row.
    float speed;
  };
  // Rows of 3 and 2, damage 4: the last gear of a row adds nothing.
  const Hit hits[] = {
      {"5HP", 0, 1, false, 0.5f}, {"9HP", 0, 2, false, 1.0f}, {"9HP", 1, 0, true, 1.0f},
      {"13HP", 1, 1, true, 1.5f}, {"13HP", 2, 0, true, 1.5f},
  };
  for (size_t i = 0; i < std::size(hits); ++i) {
    SCOPED_TRACE("hit " + std::to_string(i + 1));
    evolve.GearFiller(4);
    EXPECT_EQ(Label("P"), hits[i].label);
    EXPECT_EQ(evolve.index, hits[i].index);
    EXPECT_EQ(evolve.gearIndex, hits[i].gearIndex);
    EXPECT_EQ(Go("P/Evolve/V0/Stack/R1")->ActiveSelf(), hits[i].row1Shown);
    EXPECT_FLOAT_EQ(Go("P/Evolve/V0")->GetComponent<eng::Animator>()->GetFloat("Speed"), hits[i].speed);
  }
  for (const char* g : {"R0/G0", "R0/G1", "R0/G2", "R1/G0", "R1/G1"})
    EXPECT_TRUE(Go(std::string("P/Evolve/V0/Stack/") + g)->ActiveSelf()) << g;
  EXPECT_TRUE(evolve.isGearFull);
  // The starting power of 1 plus three counted hits of 4; the two row-ending hits are left out.
  EXPECT_FLOAT_EQ(evolve.currentLevel, 13);
  EXPECT_TRUE(Movement("P").IsMoving());
  EXPECT_TRUE(Logged("1 2"));
  EXPECT_TRUE(Logged("2 2"));

  // A full piston ignores further hits.
  evolve.GearFiller(100);
  EXPECT_FLOAT_EQ(evolve.currentLevel, 13);
  EXPECT_EQ(Label("P"), "13HP");

  // The trip takes 0.5 s to slide aside and 3 s to cover the 30 units from z 30 to 60, so 4 s is
  // enough for the delivery.
  Seconds(4);
  EXPECT_EQ(Go("P"), nullptr);
  EXPECT_FLOAT_EQ(Bar().CurrentGearLevel(), 13);
  EXPECT_EQ(eng::Log::ErrorCount(), 0) << Errors();
}

TEST_F(Pistons, AddLevelRaisesThePowerAndTruncatesTheLabel) {
  Start(Piston("P", {2}));
  // The label drops the fraction but the power keeps it: 1 + 11.7 = 12.7 shows as 12, and taking
  // 14 leaves -1.3. Had the power been cut to 12, the second label would read -2HP.
  Evolve("P").AddLevel(11.7f);
  EXPECT_EQ(Label("P"), "12HP");
  Evolve("P").AddLevel(-14);
  EXPECT_EQ(Label("P"), "-1HP");  // -1.3 truncates toward zero
}

TEST_F(Pistons, TheTripSlidesToTheLaneRunsToTheMachineAndDeliversOnce) {
  Start(Piston("P", {3, 2}, 2, 2, 30) + "," + Machine(60));
  Seconds(0.6f);
  ASSERT_NE(Movement("P").Target(), nullptr);
  // The car's touch before any hit; later calls (the last gear filling, another
  // touch) start nothing new, during the slide or the run.
  const size_t idle = tweens->ActiveCount();
  // Compared with an idle count because the scene may already have tweens of its own.
  Movement("P").Movement();
  const size_t moving = tweens->ActiveCount();
  EXPECT_EQ(moving, idle + 1);
  Movement("P").Movement();
  EXPECT_EQ(tweens->ActiveCount(), moving);
  Seconds(0.25f);
  EXPECT_NEAR(Go("P")->GetTransform().Position().x, -2, 0.2f);  // halfway to -6, linear
  EXPECT_NEAR(Go("P")->GetTransform().Position().z, 30, 1e-4f);
  Seconds(0.3f);
  // 0.55 s have passed, just over the half-second slide, so x has arrived and the run along z has
  // begun.
  EXPECT_FLOAT_EQ(Go("P")->GetTransform().Position().x, -6);
  Movement("P").Movement();
  EXPECT_EQ(tweens->ActiveCount(), moving);
  Seconds(1.5f);  // 30 units at 10 per second
  // 2.05 s into the trip, 1.55 s of it running, which gives about z 45.5 and explains the wide
  // tolerance.
  EXPECT_NEAR(Go("P")->GetTransform().Position().z, 45, 1.0f);
  Seconds(1.7f);
  EXPECT_EQ(Go("P"), nullptr);
  // No gear was filled, so the piston delivers its starting power of 1.
  EXPECT_FLOAT_EQ(Bar().CurrentGearLevel(), 1);
}

TEST_F(Pistons, WithoutAGearMachineThePistonLeavesWithAnErrorAndDeliversNothing) {
  Start(Piston("Lonely", {2}));
  Seconds(0.6f);
  Movement("Lonely").Movement();
  // Still within the slide. The missing machine is reported between 0.4 and 0.6 s, when the run
  // should begin, not at the call to Movement.
  Seconds(0.4f);
  EXPECT_EQ(eng::Log::ErrorCount(), 0);
  Seconds(0.2f);
  EXPECT_EQ(Go("Lonely"), nullptr);
  ASSERT_EQ(eng::Log::ErrorCount(), 1);
  EXPECT_EQ(ErrorsMentioning("Piston Lonely has no gear machine to run to"), 1) << Errors();
  Frames(30);
  EXPECT_EQ(eng::Log::ErrorCount(), 1);
}

TEST_F(Pistons, APistonSwitchedOnAfterTheAnnouncementHasNoTarget) {
  std::string late = Piston("Late", {2});
  // Position 1 is just behind the opening brace, so the new key becomes the first one of the
  // piston itself and not of a child.
  late.insert(1, R"("active": false, )");
  Start(late + "," + Machine());
  // The announcement goes by while Late is inactive, and it is not repeated when Late is switched
  // on.
  Seconds(0.6f);
  Go("Late")->SetActive(true);
  EXPECT_EQ(Movement("Late").Target(), nullptr);
  Movement("Late").Movement();
  Seconds(1);
  EXPECT_EQ(Go("Late"), nullptr);
  EXPECT_FLOAT_EQ(Bar().CurrentGearLevel(), 0);
  EXPECT_EQ(ErrorsMentioning("has no gear machine to run to"), 1);
}

TEST_F(Pistons, TheSavedCharacterPicksTheVariantThatShowsAndFills) {
  struct Case {
    int character;
    const char* shown;
    int errors;
  };
  // The character is the index of the variant. With three variants, character 7 falls back to the
  // last one, V2, and logs one error.
  const Case cases[] = {{0, "V0", 0}, {1, "V1", 0}, {2, "V2", 0}, {7, "V2", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    // Without this, errors logged by an earlier case would count towards the next one.
    eng::Log::Clear();
    Start(Piston("P", {2, 2}, 3), 1, c.character);
    for (const char* v : {"V0", "V1", "V2"})
      EXPECT_EQ(Go(std::string("P/Evolve/") + v)->ActiveSelf(), std::string(v) == c.shown) << v;
    EXPECT_EQ(eng::Log::ErrorCount(), c.errors) << Errors();
    Evolve("P").GearFiller(2);
    EXPECT_TRUE(Go(std::string("P/Evolve/") + c.shown + "/Stack/R0/G0")->ActiveSelf());
  }
}
