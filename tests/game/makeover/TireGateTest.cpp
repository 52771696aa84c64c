#include <gmock/gmock.h>

#include "game/core/ClampVariable.h"
#include "tests/game/makeover/MakeoverFixture.h"

namespace {

struct Tires : game::test::MakeoverFixture {
  // The name of what figure i of gate `gate` holds, "" for nothing.
  std::string Held(const std::string& gate, int i) {
    eng::GameObject* hand = engine->Find(gate + "/Crew/#" + std::to_string(i) + "/Hand");
    eng::GameObject* tire = hand ? hand->GetChild(0) : nullptr;
    return tire ? tire->Name() : "";
  }
  // Tire sets showing a tire at wheel w, e.g. "3" or "0 6".
  std::string SetsAt(int w) {
    std::string out;
    eng::GameObject* tires = Car()->GetChild(0);
    for (size_t k = 0; k < tires->ChildCount(); ++k)
      if (tires->GetChild(k)->GetChild(size_t(w))->ActiveSelf())
        out += std::string(out.empty() ? "" : " ") + std::to_string(k);
    return out;
  }
};

}  // namespace

TEST_F(Tires, PitStopTimelineFromEntry) {
  Start(Tire("Pit", 20, R"("currentGateBuffType": "Duration", "tireLevel": 3)"));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Held("Pit", i), "T3") << i;
  ASSERT_TRUE(DriveIntoGate());
  EXPECT_TRUE(Clips().empty());  // no sound yet
  struct Row {
    double t;
    bool sound;
    float duration;
    const char* wheel0;  // sets shown at wheel 0
    const char* held0;   // what figure 0 holds
    int tireLevel;
    bool held;
  };
  // A tween a routine starts moves in that same frame, so the chained steps
  // can land one frame early; the rows allow for it.
  const Row rows[] = {
      {0.25, false, 2, "0", "T3", 0, true},   // centred
      {1.08, false, 2, "0", "T3", 0, true},   //
      {1.1, true, 5, "0", "T3", 0, true},     // figures step in, sound, buff
      {1.16, true, 5, "0", "T3", 0, true},    //
      {1.2, true, 5, "3", "S0W0", 0, true},   // tires change hands
      {2.26, true, 5, "3", "S0W0", 0, true},  // old tires in the air
      {2.3, true, 5, "3", "S0W0", 3, false},  // figure 3's tire lands: new set, free
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("t " + std::to_string(r.t));
    At(r.t);
    EXPECT_EQ(Played("Wrench"), r.sound);
    EXPECT_FLOAT_EQ(Levels().carDurationLevel, r.duration);
    EXPECT_EQ(SetsAt(0), r.wheel0);
    EXPECT_EQ(Held("Pit", 0), r.held0);
    EXPECT_EQ(Levels().tireLevel, r.tireLevel);
    EXPECT_EQ(Driver().IsHeldByGate(), r.held);
    EXPECT_FLOAT_EQ(Follower().followSpeed, r.held ? 3.2f : 12);
  }
  for (int w = 0; w < 4; ++w) EXPECT_EQ(SetsAt(w), "3") << w;
  EXPECT_TRUE(engine->Find("Pit/Crew/#1")->GetComponent<eng::Animator>()->GetBool("ChangeTire"));
  // Even figures step to +x and throw to -x, odd ones the other way.
  eng::GameObject* hand0 = engine->Find("Pit/Crew/#0/Hand");
  eng::GameObject* hand1 = engine->Find("Pit/Crew/#1/Hand");
  EXPECT_NEAR(engine->Find("Pit/Crew/#0")->GetTransform().LocalPosition().x, -1.25f, 1e-4f);
  EXPECT_NEAR(engine->Find("Pit/Crew/#1")->GetTransform().LocalPosition().x, 1.25f, 1e-4f);
  const glm::vec3 d0 = hand0->GetChild(0)->GetTransform().Position() - hand0->GetTransform().Position();
  const glm::vec3 d1 = hand1->GetChild(0)->GetTransform().Position() - hand1->GetTransform().Position();
  EXPECT_NEAR(glm::length(d0 - glm::vec3(-3, -5, 0)), 0, 1e-3f);
  EXPECT_NEAR(glm::length(d1 - glm::vec3(3, -5, 0)), 0, 1e-3f);
}

TEST_F(Tires, EveryWheelEndsWithOneTire) {
  struct Case {
    int carSet, gateSet;
  };
  const Case cases[] = {{6, 3}, {7, 0}, {0, 0}, {2, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.carSet) + " -> " + std::to_string(c.gateSet));
    Start(Tire("Pit", 20, R"("tireLevel": )" + std::to_string(c.gateSet)), c.carSet);
    Frames(60 * 4);
    for (int w = 0; w < 4; ++w) EXPECT_EQ(SetsAt(w), std::to_string(c.gateSet)) << w;
    EXPECT_EQ(Levels().tireLevel, c.gateSet);
    EXPECT_EQ(Held("Pit", 2), "S" + std::to_string(c.carSet) + "W2");
  }
}

TEST_F(Tires, SecondStopTakesTheFirstStopsTires) {
  Start(Tire("A", 20, R"("tireLevel": 3)") + ", " + Tire("B", 45, R"("tireLevel": 5)"));
  Frames(60 * 8);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Held("A", i), "S0W" + std::to_string(i));
    EXPECT_EQ(Held("B", i), "S3W" + std::to_string(i));
  }
  EXPECT_EQ(Levels().tireLevel, 5);
  EXPECT_FLOAT_EQ(Levels().carSpeedLevel, 2 + 3 + 5);
}

TEST_F(Tires, LeavingWidensTheSharedPlatformLimits) {
  Start(Tire("Pit", 20, R"("tireLevel": 1)"));
  ASSERT_TRUE(DriveIntoGate());
  game::ClampVariable& limits = *Driver().platformLimits;
  limits.MinValue = -2;
  limits.MaxValue = 2;
  At(2.3);
  ASSERT_FALSE(Driver().IsHeldByGate());
  EXPECT_FLOAT_EQ(limits.MaxValue, 2);  // still inside
  Frames(60);
  EXPECT_FLOAT_EQ(limits.MinValue, -3.5f);
  EXPECT_FLOAT_EQ(limits.MaxValue, 3.5f);
}

// Without figure 3 nothing lands at 2.3 s: the stop still ends then.
TEST_F(Tires, MissingFigureStillEndsTheStopOnTime) {
  Start(Tire("Pit", 20, R"("tireLevel": 2)", 3));
  ASSERT_TRUE(DriveIntoGate());
  At(2.28);
  EXPECT_TRUE(Driver().IsHeldByGate());
  At(2.32);
  EXPECT_FALSE(Driver().IsHeldByGate());
  EXPECT_EQ(Levels().tireLevel, 2);
  for (int w = 0; w < 4; ++w) EXPECT_EQ(SetsAt(w), "2") << w;
  EXPECT_THAT(Errors(), testing::HasSubstr("figure 3"));
}
