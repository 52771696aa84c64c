/*
 * Checks what pool, wash and paint gates do to the car's appearance, and when their buffs, effects
 * and sounds come on and go off. The first test turns short gate lists into road settings, lets
 * the car drive the whole road and looks only at the end state. The others enter one gate and
 * sample it at set times after entry, so their At calls must go forward in time. Child 5 of the
 * car is the effect shown during washing and child 6 the one left on after it.
 */
#include <gmock/gmock.h>

#include "engine/world/MeshRenderer.h"
#include "engine/world/PaintStamp.h"
#include "engine/world/ParticleEffect.h"
#include "tests/game/makeover/MakeoverFixture.h"

namespace {

using Surfaces = game::test::MakeoverFixture;

}  // namespace

// Gates in road order at z 20, 40, 60, 80; the car drives through all of them.
TEST_F(Surfaces, LooksAfterASequenceOfGates) {
  struct Case {
    const char* name;
    std::vector<std::string> gates;  // "pool N" or "wash"
    const char* looks;
    // The last wrap applied, kept even while dirt covers it; -1 when there was none.
    int lastWrap;
  };
  const Case cases[] = {
      {"dirt pool then wash brings the last wrap back", {"pool 1", "pool -1", "wash"}, "1", 1},
      {"a second wrap replaces the first", {"pool 2", "pool 0"}, "0", 0},
      {"dirt without a wrap, then wash", {"pool -1", "wash"}, "", -1},
      {"wash on a clean car", {"wash"}, "", -1},
      {"dirt stays without a wash", {"pool 3", "pool -2"}, "dirt", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string gates;
    bool washed = false;
    for (size_t i = 0; i < c.gates.size(); ++i) {
      // Gates stand 20 apart in list order, so the third is at 20 + 20 * 2 = 60.
      const float z = 20 + 20 * float(i);
      const std::string name = "G" + std::to_string(i);
      if (!gates.empty()) gates += ", ";
      if (c.gates[i] == "wash") {
        washed = true;
        gates += Wash(name, z, R"("cleanLevel": 1)");
      } else {
        // Dropping the five characters of "pool " leaves the index as text: "pool -1" gives "-1".
        // An entry other than "wash" must therefore start with exactly that prefix.
        gates += Pool(name, z, R"("textureIndex": )" + c.gates[i].substr(5));
      }
    }
    Start(gates);
    Frames(60 * 16);
    EXPECT_EQ(Looks(), c.looks);
    // Dirt does not overwrite the remembered wrap: after "pool 3", "pool -2" the car looks dirty
    // but this is still 3, which is what lets a wash bring a wrap back.
    EXPECT_EQ(Driver().lastTextureIndex, c.lastWrap);
    EXPECT_FALSE(Car()->GetChild(5)->ActiveSelf());
    // Stays off on a road without a wash, so a pool alone must not switch it on.
    EXPECT_EQ(Car()->GetChild(6)->ActiveSelf(), washed);
    EXPECT_FALSE(Driver().IsHeldByGate());
    EXPECT_TRUE(Driver().HasSteeringPermission());
  }
}

TEST_F(Surfaces, WashRunsWhileInsideAndBuffsOnTheWayOut) {
  Start(Wash("Wash", 20, R"("currentGateBuffType": "Speed", "cleanLevel": 3)"));
  ASSERT_TRUE(DriveIntoGate());
  EXPECT_TRUE(Played("Wash"));
  // Samples at 0.23 and 0.25 bracket the end of the slide to the centre.
  At(0.23);
  EXPECT_FALSE(Car()->GetChild(5)->ActiveSelf());
  At(0.25);
  EXPECT_TRUE(Car()->GetChild(5)->ActiveSelf());  // centred: the washing starts
  EXPECT_FLOAT_EQ(Car()->GetTransform().Position().x, 1);
  EXPECT_FLOAT_EQ(Levels().carSpeedLevel, 2);
  EXPECT_FALSE(Logged("Car"));
  // No slow-down: out of a 6-deep wash after (6 + 2.4) / 12 s.
  At(0.75);
  EXPECT_TRUE(Logged("Car"));
  EXPECT_FALSE(Driver().IsHeldByGate());
  EXPECT_FALSE(Car()->GetChild(5)->ActiveSelf());
  EXPECT_TRUE(Car()->GetChild(6)->ActiveSelf());
  // The start level 2 plus cleanLevel 3, added only on leaving; at 0.25 s it was still 2.
  EXPECT_FLOAT_EQ(Levels().carSpeedLevel, 5);
  EXPECT_FLOAT_EQ(Follower().followSpeed, 12);
}

// At 12 units per second a car 2.4 long is through a 0.05-deep wash before the
// 0.25 s slide ends: the washing effect must not come on after it left.
TEST_F(Surfaces, ThinWashLeavesNoWashingEffectBehind) {
  Start(Wash("Wash", 20, R"("cleanLevel": 1)", 0.05f));
  ASSERT_TRUE(DriveIntoGate());
  // The car is out after (0.05 + 2.4) / 12, about 0.2 s, so this sample falls between the exit and
  // the end of the slide.
  At(0.24);
  ASSERT_TRUE(Logged("Car"));  // already out
  // Well past the slide's end, when a late start of the effect would show.
  At(1);
  EXPECT_FALSE(Car()->GetChild(5)->ActiveSelf());
  EXPECT_TRUE(Car()->GetChild(6)->ActiveSelf());
}

TEST_F(Surfaces, PaintColoursItsSpraysBuffsOnEntryAndStopsItsSoundOnExit) {
  Start(
      Paint("Paint", 20, R"("currentGateBuffType": "Duration", "paintLevel": 2, "colors": ["Red", "Blue"])"));
  // Two colours are listed and the sprays, like the stamp head, must all take the second, blue.
  for (const char* path : {"Sprayer/Frame/Row/N0", "Sprayer/Frame/Row/N4", "Sprayer/Frame/Top/N"})
    EXPECT_EQ(engine->Find(std::string("Paint/") + path)->GetComponent<eng::ParticleEffect>()->startColor,
              glm::vec4(0, 0, 1, 1))
        << path;
  EXPECT_EQ(engine->Find("Paint/Stamp/Head")->GetComponent<eng::PaintStamp>()->color, glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(SignText("Paint", "#6/#0/#0"), "+2");
  EXPECT_EQ(SignSprite("Paint", "#6/#0/#0"), "duration.png");
  ASSERT_TRUE(DriveIntoGate());
  EXPECT_TRUE(Played("Spray"));
  EXPECT_FLOAT_EQ(Levels().carDurationLevel, 4);  // at entry
  // The event count at entry is kept so that the stop found later is known to be a new event.
  const size_t before = audioBackend.Events().size();
  At(0.75);
  EXPECT_FALSE(Driver().IsHeldByGate());
  // Still 2 + 2 = 4, so leaving does not add the buff a second time.
  EXPECT_FLOAT_EQ(Levels().carDurationLevel, 4);
  // Has to be an assertion: it also guarantees that the list is not empty before its last event is
  // read.
  ASSERT_GT(audioBackend.Events().size(), before);
  EXPECT_EQ(audioBackend.Events().back().kind, eng::NullAudioBackend::Event::Kind::Stop);
  EXPECT_FLOAT_EQ(Follower().followSpeed, 12);
  // Through the stamp: the car's own paint slots show the gate's colour, the shared asset does not.
  Frames(60);
  auto* body = Car()->Find("#1")->GetComponent<eng::MeshRenderer>();
  EXPECT_EQ(body->GetMaterial(0)->color, glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(body->GetMaterial(1)->color, glm::vec4(0, 0, 1, 1));
  // Still white: painting the shared asset would recolour everything else that uses it and carry
  // over into later loads.
  EXPECT_EQ(content->GetAsset<eng::Material>("Paint0")->color, glm::vec4(1));
}
