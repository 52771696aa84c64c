/*
 * Checks the rules that the seven makeover gate kinds share: how a gate's level turns into a car
 * buff, what its sign shows, who may trigger it, and how it takes and returns control of the car.
 * Each test builds a level from JSON gate fragments with Start, then steps frames until the car is
 * caught and released. The expected numbers rest on the fixture's defaults: the car starts at z 10
 * with both buff levels at 2 and a road speed of 12.
 */
#include <gmock/gmock.h>

#include "engine/physics/BoxCollider.h"
#include "game/makeover/PoolGateController.h"
#include "game/screens/GamePlayPanel.h"
#include "tests/game/makeover/MakeoverFixture.h"

namespace {

struct Conventions : game::test::MakeoverFixture {
  // One gate of each kind at z, with a buff kind and a level.
  static std::string AnyGate(const std::string& kind, float z, const std::string& buff, int level) {
    // Ends in a comma and a space, so a further field has to follow it in each gate below.
    const std::string b = R"("currentGateBuffType": ")" + buff + R"(", )";
    const std::string n = std::to_string(level);
    if (kind == "wash") return Wash("G", z, b + R"("cleanLevel": )" + n);
    if (kind == "paint") return Paint("G", z, b + R"("colors": ["Red", "Blue", "Red"], "paintLevel": )" + n);
    // A pool's amount is textureIndex + 1, so level 2 is written as index 1 and a caller can treat
    // the kinds alike.
    if (kind == "pool") return Pool("G", z, b + R"("textureIndex": )" + std::to_string(level - 1));
    if (kind == "tire") return Tire("G", z, b + R"("tireLevel": )" + n);
    if (kind == "nitro") return Nitro("G", z, b + R"("nitroLevel": )" + n);
    if (kind == "spoiler") return Spoiler("G", z, b + R"("spoilerLevel": )" + n);
    return Oil("G", z, b + R"("oilLevel": )" + n);
  }
  // Steps until the gate lets go of the car; false if it holds on for 6 s.
  bool UntilReleased() {
    // The hold is tested before each step, so a car that is already free costs no frame. Steps are
    // added to sinceEntry to keep At() in time with the gate.
    for (int i = 0; i < 360; ++i) {
      if (!Driver().IsHeldByGate()) return true;
      Frames(1);
      ++sinceEntry;
    }
    return false;
  }
  // The event is only queued, so the tests step frames before they look at its effect. A text
  // other than "down" counts as a move.
  void Pointer(const char* what, float x) {
    if (std::string(what) == "down")
      engine->GetInput().QueuePointerDown({x, 500});
    else
      engine->GetInput().QueuePointerMove({x, 500});
  }
};

// The order matters: the sign test pairs these with its list of sign paths by index.
const char* const kKinds[] = {"wash", "paint", "pool", "tire", "nitro", "spoiler", "oil"};

}  // namespace

TEST_F(Conventions, BuffKindAndAmountPerGate) {
  struct Case {
    std::string gates;
    float speed, duration;  // levels after, from 2 and 2
  };
  // Amounts add to the starting 2, so a wash of 3 gives 5. A pool index of -3 means -2: alone it
  // would give 0 but the level stays at 2, while after the wash it brings 5 down to 3.
  const Case cases[] = {
      {AnyGate("wash", 20, "Speed", 3), 5, 2},
      {AnyGate("paint", 20, "Duration", 2), 2, 4},
      {AnyGate("pool", 20, "Speed", 4), 6, 2},  // textureIndex 3
      {AnyGate("tire", 20, "Duration", 3), 2, 5},
      {AnyGate("nitro", 20, "Speed", 1), 3, 2},
      {AnyGate("spoiler", 20, "Duration", 2), 2, 4},
      {AnyGate("oil", 20, "Speed", 4), 6, 2},
      {Pool("G", 20, R"("textureIndex": -1)"), 2, 2},  // 0
      {Pool("G", 20, R"("textureIndex": -3)"), 2, 2},  // -2, held at the start
      {Wash("W", 20, R"("cleanLevel": 3)") + ", " + Pool("G", 40, R"("textureIndex": -3)"), 3, 2},  // +3 - 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gates.substr(0, 120));
    Start(c.gates);
    Frames(60 * 10);
    EXPECT_FLOAT_EQ(Levels().carSpeedLevel, c.speed);
    EXPECT_FLOAT_EQ(Levels().carDurationLevel, c.duration);
    EXPECT_FALSE(Driver().IsHeldByGate());
  }
}

TEST_F(Conventions, SignShowsTheKindIconAndPlusLevel) {
  // Child indices of the sign, its board and its icon. A wash gate has eleven fillers at #0 to
  // #10, so its sign is #11; adding a child before the sign in the fixture shifts these paths.
  const char* signs[] = {"#11/#0/#0", "#6/#0/#0", "#5/#0/#0", "#4/#0/#0",
                         "#10/#0/#0", "#4/#0/#0", "#4/#0/#0"};
  for (size_t i = 0; i < std::size(kKinds); ++i) {
    for (const char* buff : {"Speed", "Duration"}) {
      SCOPED_TRACE(std::string(kKinds[i]) + " " + buff);
      Start(AnyGate(kKinds[i], 60, buff, 2));
      EXPECT_EQ(SignText("G", signs[i]), "+2");
      EXPECT_EQ(SignSprite("G", signs[i]), buff == std::string("Speed") ? "speed.png" : "duration.png");
    }
  }
}

// With the finger held through the whole pass, and a pause screen opened and
// closed during the hold: no steering while held, the drag origin is the
// finger at release, and after release the car follows the finger's own moves.
TEST_F(Conventions, CaptureAndReleaseKeepSteeringHonest) {
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    Start(AnyGate(kind, 20, "Speed", 2));
    Pointer("down", 300);
    ASSERT_TRUE(DriveIntoGate());
    EXPECT_TRUE(Driver().rotateBack);
    EXPECT_FALSE(Driver().HasSteeringPermission());
    At(0.5);
    ASSERT_TRUE(Driver().IsHeldByGate());
    // Showing the panel normally hands steering back, as the next test relies on, so raising it in
    // mid-hold proves that the hold wins.
    game::GamePlayPanel::OnGamePlayPanelHide.Raise();
    game::GamePlayPanel::OnGamePlayPanelShown.Raise();
    Pointer("move", 500);
    Frames(2);
    sinceEntry += 2;
    EXPECT_FALSE(Driver().HasSteeringPermission());
    EXPECT_FLOAT_EQ(Car()->GetTransform().Position().x, 1);  // centred, not dragged
    ASSERT_TRUE(UntilReleased());
    EXPECT_FALSE(Driver().rotateBack);
    // The origin has moved from 300 to 500 with the finger. Had it stayed at 300, the 200 units
    // moved during the hold would throw the car sideways on release.
    EXPECT_FLOAT_EQ(Driver().mouseStartPos, 500);
    EXPECT_TRUE(Driver().HasSteeringPermission());
    Frames(20);  // any slide still running has ended
    const float x = Car()->GetTransform().LocalPosition().x;
    Pointer("move", 520);
    Frames(1);
    // Twenty units of finger travel move the car 0.2, measured from where it stood at release.
    EXPECT_NEAR(Car()->GetTransform().LocalPosition().x, x + 0.2f, 1e-4f);
  }
}

TEST_F(Conventions, ReleaseWhileAnotherScreenIsUpDoesNotSteer) {
  Start(AnyGate("pool", 20, "Speed", 1));
  ASSERT_TRUE(DriveIntoGate());
  // The reverse order: here the hold ends while the panel is hidden, so release alone must not
  // allow steering, and the panel's return must.
  game::GamePlayPanel::OnGamePlayPanelHide.Raise();
  ASSERT_TRUE(UntilReleased());
  EXPECT_FALSE(Driver().HasSteeringPermission());
  game::GamePlayPanel::OnGamePlayPanelShown.Raise();
  EXPECT_TRUE(Driver().HasSteeringPermission());
}

TEST_F(Conventions, OnlyThePlayersCarCounts) {
  Start(Wash("G", 60, R"("cleanLevel": 2)") +
        R"(, {"name": "Rival", "tag": "EnemyCar", "position": [-1, 0, 60],
          "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]}]},
        {"name": "Shot", "tag": "Throwable", "position": [0, 1, 60],
          "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.2, 0.2, 0.2]}]})");
  // In one second the car gets from z 10 to about 22, far short of the gate at 60, so a sound or
  // sideways move could come only from the two objects inside the trigger.
  Frames(60);
  EXPECT_TRUE(Clips().empty());
  EXPECT_FLOAT_EQ(engine->Find("Rival")->GetTransform().Position().x, -1);
  EXPECT_FLOAT_EQ(engine->Find("Shot")->GetTransform().Position().x, 0);
  EXPECT_FALSE(Logged("Car"));
}

// The car at x 0 touches both halves of a pair in the same physics step.
TEST_F(Conventions, DoubleGateEnteredAtItsSeamActsOnce) {
  Start(
      R"({"name": "Pair", "position": [0, 0, 20], "components": [{"type": "DoubleGateManager"}], "children": [)" +
      Pool("L", 0, R"("textureIndex": 0)", -1, 2) + ", " + Pool("R", 0, R"("textureIndex": 2)", 1, 2) + "]}");
  EXPECT_TRUE(engine->Find("Pair/L")->GetComponent<game::PoolGateController>()->isDoubleGate);
  ASSERT_TRUE(DriveIntoGate());
  // Either half may win. The winner is the one whose collider is still on, and the checks below
  // follow it: index 0 gives 2 + 1 = 3, index 2 gives 2 + 3 = 5, and both together would give 6.
  const bool left = engine->Find("Pair/L")->GetComponent<eng::BoxCollider>()->enabled();
  EXPECT_NE(left, engine->Find("Pair/R")->GetComponent<eng::BoxCollider>()->enabled());
  Frames(60 * 5);
  EXPECT_EQ(Looks(), left ? "0" : "2");
  EXPECT_FLOAT_EQ(Levels().carSpeedLevel, left ? 3 : 5);  // one buff
  EXPECT_FLOAT_EQ(Car()->GetTransform().Position().x, left ? -1 : 1);
  EXPECT_FALSE(Driver().IsHeldByGate());
}

TEST_F(Conventions, BadContentIsNamedOnceAndTheCarStillGoesFree) {
  struct Case {
    std::string gate;
    const char* field;
    const char* looks;
  };
  // Each level lies just outside what the gate has to offer, such as a third colour out of two.
  // Pool index 4 is the place of the dirt among the wraps, so it must not be taken for a fifth
  // look.
  const Case cases[] = {
      {Paint("G", 20, R"("paintLevel": 0, "colors": ["Red", "Blue"])"), "paintLevel 0", ""},
      {Paint("G", 20, R"("paintLevel": 3, "colors": ["Red", "Blue"])"), "paintLevel 3", ""},
      {Spoiler("G", 20, R"("spoilerLevel": 0)"), "spoilerLevel 0", ""},
      {Spoiler("G", 20, R"("spoilerLevel": 3)"), "spoilerLevel 3", ""},
      {Pool("G", 20, R"("textureIndex": 4)"), "textureIndex 4", ""},  // not the dirt
      {Pool("G", 20, R"("textureIndex": 7)"), "textureIndex 7", ""},
      {Tire("G", 20, R"("tireLevel": 9)"), "tireLevel 9", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Start(c.gate);
    ASSERT_TRUE(DriveIntoGate());
    ASSERT_TRUE(UntilReleased());
    Frames(60);
    EXPECT_EQ(Looks(), c.looks);
    const std::string errors = Errors();
    EXPECT_EQ(ErrorLines(), 1) << errors;
    EXPECT_THAT(errors, testing::HasSubstr(std::string("G: ") + c.field));
    EXPECT_FLOAT_EQ(Follower().followSpeed, 12);
  }
}

TEST_F(Conventions, ReleaseAfterTheRaceStartKeepsTheRaceSpeed) {
  Start(RaceStartLine(14) + ", " + Oil("G", 24, R"("oilLevel": 1)"));
  // The line at z 14 is crossed within these 30 frames, before the car reaches the oil gate's
  // trigger, which begins at 24 - 4 = 20.
  Frames(30);
  ASSERT_TRUE(Driver().IsRaceStarted());
  const float race = Levels().speed;
  // The race speed has to differ from the 3.2 driven inside a gate, or the checks below could not
  // tell slowed from restored.
  ASSERT_GT(race, 3.2f);
  ASSERT_TRUE(DriveIntoGate());
  EXPECT_FLOAT_EQ(Follower().followSpeed, 3.2f);
  ASSERT_TRUE(UntilReleased());
  EXPECT_FLOAT_EQ(Follower().followSpeed, race);
  EXPECT_THAT(Errors(), testing::HasSubstr("after the race start"));
}
