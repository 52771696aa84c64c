/*
 * Drives a runner into obstacles, gates, pickups and trigger bands, and checks what the contact
 * does to speed, endurance, track position and the object touched. Scenes are JSON text: the
 * helpers build objects, MakeRunner places them with the runner at a fraction of the track, Boot
 * loads the level and Frames steps it. Most objects sit where the runner starts, 0.5 of the track
 * matching z 50, so the contact comes at once. Subscriptions to static events are therefore made
 * before Boot.
 */
#include <gmock/gmock.h>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/world/Animator.h"
#include "game/core/GameController.h"
#include "game/core/QaCommands.h"
#include "game/runner/EndGameManager.h"
#include "game/runner/GateController.h"
#include "game/runner/MoneyCollectableController.h"
#include "game/runner/ObstacleController.h"
#include "tests/game/runner/RunnerFixture.h"

using game::GateBuffType;
using game::PlayerController;

namespace {

struct CarContacts : game::test::RunnerFixture {
  // The object at the path and its component must both exist, since the results are dereferenced
  // straight away.
  template <class C>
  C& Get(const std::string& path) {
    return *engine->Find(path)->GetComponent<C>();
  }
};

// An obstacle with its own label as a child. The label reference is a path from the root, so an
// obstacle nested under another object needs that parent's path in `at`, with the closing slash,
// while its name stays bare. Health is written by std::to_string, so 2.5 becomes 2.500000, which
// is still a valid JSON number.
std::string Rock(const std::string& name, float z, float health, bool immune = false,
                 const std::string& at = "") {
  return R"({"name": ")" + name + R"(", "tag": "Obstacle", "position": [0, 0, )" + std::to_string(z) +
         R"(], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1], "center": [0, 0.5, 0]},
           {"type": "ObstacleController", "maxHealth": )" +
         std::to_string(health) + R"(, "isObstacleImmune": )" + (immune ? "true" : "false") + R"(,
            "healthText": ")" +
         at + name + R"(/Label"}], "children": [{"name": "Label", "components": [{"type": "Text"}]}]})";
}

// A gate across the track at z 50, where a runner started at 0.5 meets it without having to drive
// there.
std::string Gate(const std::string& buff, float amount, bool deactivated = false) {
  return R"({"name": "Gate", "tag": "Gate", "position": [0, 0, 50],
    "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 0.5], "center": [0, 1, 0]},
      {"type": "GateController", "currentGateBuffType": ")" +
         buff + R"(", "BuffAmount": )" + std::to_string(amount) + R"(, "isDeactivated": )" +
         (deactivated ? "true" : "false") + "}]}";
}

}  // namespace

// "Obstacle" runs the obstacle branch (stop, knockback, damage) and then the crash branch.
TEST_F(CarContacts, ObstacleKnocksBackDamagesAndCrashes) {
  MakeRunner("Car", 0.5f, Rock("Rock", 50, 3));
  Boot("Level 1");
  Frames(1);
  EXPECT_EQ(Follower().followSpeed, 0);
  EXPECT_EQ(Get<game::ObstacleController>("Rock").CurrentHealth(), 2);
  EXPECT_EQ(engine->Find("Rock/Label")->GetComponent<eng::Text>()->text, "2");
  EXPECT_FLOAT_EQ(Stats().endurance, -2);  // a fifth of the starting duration level 10
  Frames(30);
  // Still ahead of 0.4 after half a second: the car is moved back gradually, not set there in one
  // step.
  EXPECT_GT(Follower().GetPercent(), 0.4);
  EXPECT_FALSE(Logged("Knockback done."));
  // Counting goes on from the 30 frames already stepped, and the bound of 70 ends the loop if the
  // message doesn't come. At 60 frames a second, 60 frames make the one second expected.
  int frames = 30;
  while (!Logged("Knockback done.") && frames < 70) Frames(1), ++frames;
  EXPECT_NEAR(frames, 60, 2);  // one second
  EXPECT_NEAR(Follower().GetPercent(), 0.4, 0.003);
  EXPECT_EQ(Follower().followSpeed, 10);  // back to the cruising speed
}

// The car above was pushed back a tenth of the track, from 0.5 to 0.4. From 0.05 the same push
// would end at -0.05, so the position has to stop at 0.
TEST_F(CarContacts, KnockbackNeverGoesBehindTheTrackStart) {
  MakeRunner("Player", 0.05f, Rock("Rock", 5, 1));
  Boot("Level 1");
  for (int i = 0; i < 70 && !Logged("Knockback done."); ++i) Frames(1);
  EXPECT_TRUE(Logged("Knockback done."));
  EXPECT_NEAR(Follower().GetPercent(), 0.0, 0.003);
  // One hit point: gone, colliders off, shrunk.
  EXPECT_EQ(Get<game::ObstacleController>("Rock").CurrentHealth(), 0);
  EXPECT_FALSE(Get<eng::BoxCollider>("Rock").enabled());
  EXPECT_NEAR(engine->Find("Rock")->GetTransform().LocalScale().x, 0, 0.01f);
}

TEST_F(CarContacts, ImmuneObstacleKeepsItsHitPoints) {
  MakeRunner("Player", 0.5f, Rock("Wall", 50, 2.5f, true));
  Boot("Level 1");
  auto& wall = Get<game::ObstacleController>("Wall");
  for (int i = 0; i < 3; ++i) wall.DecreaseHealth(1);
  EXPECT_EQ(wall.CurrentHealth(), 2.5f);
  // The label shows whole numbers, so 2.5 hit points read as 2.
  EXPECT_EQ(engine->Find("Wall/Label")->GetComponent<eng::Text>()->text, "2");
  // A crash takes the colliders off even though an immune obstacle still has its hit points.
  wall.PlayerCrashed();
  EXPECT_EQ(wall.CurrentHealth(), 2.5f);
  EXPECT_FALSE(Get<eng::BoxCollider>("Wall").enabled());
}

TEST_F(CarContacts, GateGivesItsBuffOnceAndIsRefusedWhenDeactivated) {
  struct Case {
    const char* buff;
    float amount;
    bool deactivated;
    bool raised;
    const char* logged;
  };
  // A Speed gate is not refused: it is used up and shrinks like the others, but raises no event
  // and logs that it found no buff type. A gate that starts deactivated gives nothing and keeps
  // its size.
  const Case cases[] = {
      {"FireRate", -3, false, true, nullptr},
      {"Power", 4, false, true, nullptr},
      {"Speed", 5, false, false, "No buff type found"},
      {"Power", 4, true, false, "Cannot get the gate buffs because it is deactivated before."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.buff) + (c.deactivated ? " deactivated" : ""));
    eng::Log::Clear();
    MakeRunner("Player", 0.5f, Gate(c.buff, c.amount, c.deactivated));
    std::vector<std::pair<GateBuffType, float>> taken;
    // Subscribed before Boot, so that a contact in the very first frames is counted too.
    auto sub =
        PlayerController::OnBuffTaken.Subscribe([&](GateBuffType t, float a) { taken.emplace_back(t, a); });
    Boot("Level 1");
    Frames(30);
    auto& gate = Get<game::GateController>("Gate");
    // True in all four cases, whether the gate was taken or began deactivated, so the event, the
    // log and the final scale have to tell them apart.
    EXPECT_TRUE(gate.IsDeactivated());
    if (c.raised) {
      EXPECT_THAT(taken, testing::ElementsAre(std::pair(gate.GetGateBuffType(), c.amount)));
    } else {
      EXPECT_TRUE(taken.empty());
    }
    if (c.logged) {
      EXPECT_TRUE(Logged(c.logged));
    }
    // Taken gates shrink away; a refused one is left as it was.
    EXPECT_NEAR(engine->Find("Gate")->GetTransform().LocalScale().x, c.deactivated ? 1 : 0, 0.01f);
  }
}

TEST_F(CarContacts, PickupIsCollectedOnceWhenTouchedTwice) {
  MakeRunner("Player", 0.5f, R"({"name": "Coin", "tag": "Collectable", "position": [0, 0, 50],
    "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]},
                   {"type": "MoneyCollectableController", "moneyAmount": 5}]})",
             "UI/StartPanel");
  int collected = 0;
  auto sub = game::GameController::OnCollectableCollected.Subscribe([&] { ++collected; });
  Boot("Level 1");
  Frames(1);  // the car's contact collects it
  EXPECT_EQ(collected, 1);
  auto* coin = engine->Find("Coin");
  // The pickup may already be gone at this point. If it is still there, a second collection is
  // forced by hand, as a second collider would do, and the count must stay at 1.
  if (coin) {
    coin->GetComponent<game::MoneyCollectableController>()->MoneyCollected();
    EXPECT_FALSE(coin->GetComponent<eng::BoxCollider>()->enabled());
  }
  EXPECT_EQ(collected, 1);
  Frames(60);
  EXPECT_EQ(engine->Find("Coin"), nullptr);
  EXPECT_EQ(collected, 1);
}

TEST_F(CarContacts, BandsFoamAndFireStop) {
  // Three triggers overlap at z 50, so a single contact frame has to handle them all. The
  // machine's Animator starts disabled, and touching the foam, its child, is what enables it.
  MakeRunner("Player", 0.5f, R"({"name": "Slow", "tag": "SlowBand", "position": [0, 0, 50],
      "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 1, 1]}]},
    {"name": "Stop", "tag": "StopFire", "position": [0, 0, 50],
      "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 1, 1]}]},
    {"name": "Machine", "components": [{"type": "Animator", "enabled": false}], "children": [
      {"name": "Foam", "tag": "Foam", "position": [0, 0, 50],
       "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 1, 1]}]}]})",
             "UI/StartPanel");
  Boot("Level 1");
  Frames(1);
  EXPECT_EQ(Follower().followSpeed, 3);
  EXPECT_FALSE(engine->Find("Rig/Fire")->ActiveSelf());
  EXPECT_TRUE(engine->Find("Machine")->GetComponent<eng::Animator>()->enabled());
  // Leaving the band sets 5 whatever the speed was.
  engine->Find("Slow")->GetTransform().SetPosition({0, 0, 80});
  // The band was moved away from the car, not the car from the band; the contact ends either way,
  // and the speed goes from 3 to 5.
  Frames(2);
  EXPECT_EQ(Follower().followSpeed, 5);
}

// A level-end obstacle stops the car, moves the post, completes the level, and still crashes.
TEST_F(CarContacts, LevelEndObstacleEndsTheLevelAndMovesThePost) {
  // The row is a child at local z 10 of an object at z 40, which puts it at world z 50, right at
  // the car. The post ends at world z 50 as well, but the saved value and the label use the
  // distance from the level end, 50 - 40 = 10.
  MakeRunner("Car", 0.5f,
             R"({"name": "End", "position": [0, 0, 40],
    "components": [{"type": "EndGameManager", "highscoreSign": "End/Post", "highscoreText": "End/Post/Label"}],
    "children": [{"name": "Post", "tag": "Highscore", "children": [{"name": "Label", "components": [{"type": "Text"}]}]},
      )" + Rock("Row", 10, 10, false, "End/") +
                 "]}");
  Boot("Level 1");
  Frames(40);
  EXPECT_EQ(Follower().followSpeed, 0);
  EXPECT_EQ(game::CurrentScreenKind(), "LevelCompletedPanel");
  EXPECT_FLOAT_EQ(Stats().endurance, -2);
  EXPECT_NEAR(engine->Find("End/Post")->GetTransform().Position().z, 50, 1e-3);
  EXPECT_FLOAT_EQ(Store().GetFloat("HighscoreZPos", -1), 10);
  EXPECT_EQ(engine->Find("End/Post/Label")->GetComponent<eng::Text>()->text, "10");
  // Level-end obstacles take no damage and give no knockback.
  EXPECT_EQ(Get<game::ObstacleController>("End/Row").CurrentHealth(), 10);
  EXPECT_FALSE(Logged("Knockback done."));
}
