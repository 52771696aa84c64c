#include <gmock/gmock.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/runner/PlayerController.h"
#include "tests/game/shooter/ShooterFixture.h"

using game::GateBuffType;
using game::PlayerController;

namespace {

struct Shooting : game::test::ShooterFixture {};

float Pitch(const eng::Transform& t) {
  const float x = t.LocalEulerAngles().x;
  return x > 180 ? x - 360 : x;
}

}  // namespace

// The first frame adds a tenth of each saved upgrade level, bounded, and the
// Power level replaces the scene's power (unless none is saved).
TEST_F(Shooting, StartingStatsComeFromTheSavedUpgradeLevels) {
  struct Case {
    nlohmann::json fields;
    std::optional<int> fireRateLevel, rangeLevel, powerLevel;
    float fireRate, range, power;
  };
  const Case cases[] = {
      {{{"fireRate", 0}}, 1, 0, 4, 0.5f, 25, 4},  // 0 + 0.1 is raised to the floor
      {{{"fireRate", 3}, {"range", 10}}, 5, 20, 1, 3.5f, 12, 1},
      {{{"fireRate", 19.5}, {"range", 59.95}}, 10, 1, 7, 20, 60, 7},  // both bounded above
      {{{"range", 0.1}, {"power", 3}}, 0, 0, std::nullopt, 10, 0.5f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields.dump());
    MakeLevel(c.fields);
    Boot("Level 1");  // the first run seeds the upgrade keys its controller lists
    Store().DeleteAll();
    Store().SetFloat("Version", 1);
    if (c.fireRateLevel) Store().SetInt("FireRateLevel", *c.fireRateLevel);
    if (c.rangeLevel) Store().SetInt("RangeLevel", *c.rangeLevel);
    if (c.powerLevel) Store().SetInt("PowerLevel", *c.powerLevel);
    Reload();
    EXPECT_FLOAT_EQ(Gun().fireRate, c.fireRate);
    EXPECT_FLOAT_EQ(Gun().range, c.range);
    EXPECT_FLOAT_EQ(Gun().power, c.power);
    EXPECT_EQ(Gun().throwablePool, Manager().ThrowablePool.get());
    EXPECT_EQ(Errors(), "");
  }
}

TEST_F(Shooting, GateBuffsChangeTheStatsWithinTheirBounds) {
  struct Case {
    GateBuffType type;
    float amount;
    float fireRate, range, power;
  };
  // From fire rate 10, range 25, power 1 (the seeded Power level), maxima 20 / 60 / 100.
  const Case cases[] = {
      {GateBuffType::FireRate, 6, 11, 25, 1},   {GateBuffType::FireRate, -60, 0.5f, 25, 1},
      {GateBuffType::FireRate, 600, 20, 25, 1}, {GateBuffType::Range, 12, 10, 27, 1},
      {GateBuffType::Range, -600, 10, 0.5f, 1}, {GateBuffType::Range, 600, 10, 60, 1},
      {GateBuffType::Power, 200, 10, 25, 201},  // kept above the bound until a shot
      {GateBuffType::Power, -50, 10, 25, -49},  // no floor
      {GateBuffType::Speed, 5, 10, 25, 1},
  };
  MakeLevel();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.type) << " " << c.amount);
    Boot("Level 1");
    eng::Log::Clear();
    PlayerController::OnBuffTaken.Raise(c.type, c.amount);
    EXPECT_FLOAT_EQ(Gun().fireRate, c.fireRate);
    EXPECT_FLOAT_EQ(Gun().range, c.range);
    EXPECT_FLOAT_EQ(Gun().power, c.power);
    EXPECT_EQ(Logged("No buff type found"), c.type == GateBuffType::Speed);
  }

  // A switched-off shooter hears no gates.
  Boot("Level 1");
  Gun().SetEnabled(false);
  PlayerController::OnBuffTaken.Raise(GateBuffType::Power, 5);
  EXPECT_FLOAT_EQ(Gun().power, 1);
}

// Nothing before the first shoot signal; then a shot at the first frame after
// each interval (the shot frame adds no time), signal or not.
TEST_F(Shooting, FiresAtTheFirstFrameAfterEachInterval) {
  MakeLevel({{"range", 59.9}});  // each shot flies 1.5 s, so none is back before frame 15
  Boot("Level 1");
  ASSERT_NEAR(game::Shooter::Interval(10), 0.3855f, 1e-4);
  Frames(30, 0.1f);
  EXPECT_TRUE(Shots().empty());
  EXPECT_FALSE(Gun().canShoot);

  PlayerController::OnCanShootTrue.Raise();
  std::vector<int> shotFrames;
  size_t active = 0;
  for (int frame = 1; frame <= 15; ++frame) {
    Frames(1, 0.1f);
    if (Manager().ThrowablePool->CountActive() > active) shotFrames.push_back(frame);
    active = Manager().ThrowablePool->CountActive();
  }
  // 0.1 + 0.1 + 0.1 + 0.1 reaches 0.3855 on frame 4; frame 5 shoots.
  EXPECT_THAT(shotFrames, testing::ElementsAre(5, 10, 15));
  EXPECT_TRUE(Gun().canShoot);
}

// Each shot starts at the muzzle, flies along the gun's forward axis for the
// range at the projectile speed, carries the bounded power, and goes back to
// the pool at the end, to be taken again by the next shot.
TEST_F(Shooting, ShotFliesTheRangeThenReturnsToBeReused) {
  MakeLevel({{"maxPower", 5}});
  Boot("Level 1");
  Gun().power = 9;
  eng::Haptics::ClearPulses();
  FireOnce();
  ASSERT_EQ(Shots().size(), 1u);
  game::Throwable& shot = *Shots()[0];
  EXPECT_FLOAT_EQ(shot.Damage(), 5);
  EXPECT_FLOAT_EQ(Gun().power, 5);  // the bound is written back
  EXPECT_FALSE(shot.InPool);
  EXPECT_EQ(eng::Haptics::Pulses().size(), 2u);  // created, then taken

  // 25 units at 40 per second: 0.625 s, 37.5 frames.
  Frames(18);
  EXPECT_NEAR(shot.transform().Position().z, 0.5f + 40 * 19 / 60.0f, 0.05f);
  EXPECT_NEAR(shot.transform().Position().y, 0.5f, 1e-4);
  Frames(20);
  EXPECT_NEAR(shot.transform().Position().z, 25.5f, 1e-3);
  EXPECT_TRUE(shot.InPool);
  EXPECT_FALSE(shot.gameObject()->ActiveSelf());
  Frames(1);
  EXPECT_EQ(Manager().InactiveCount, 1);
  EXPECT_EQ(Manager().ActiveCount, 0);

  eng::Haptics::ClearPulses();
  Gun().SetEnabled(true);
  FireOnce();
  EXPECT_EQ(Shots().size(), 1u);
  EXPECT_FALSE(shot.InPool);
  EXPECT_NEAR(shot.transform().Position().z, 0.5f + 40 / 60.0f, 0.05f);
  EXPECT_EQ(eng::Haptics::Pulses().size(), 1u);  // taken only
  EXPECT_EQ(Errors(), "");
}

// The kick tilts the muzzle's parent 5 degrees and back within one interval;
// a faster rate that fires again mid-kick must not leave the gun tilted.
TEST_F(Shooting, RecoilAlwaysReturnsTheMountToRest) {
  MakeLevel({{"fireRate", 0.5}});
  Boot("Level 1");
  eng::Transform& mount = engine->Find("Gun/Mount")->GetTransform();
  const float half = 0.5f * game::Shooter::Interval(0.5f);
  FireOnce();
  Frames(int(half * 60) - 2);  // just before the top, out-quad is nearly there
  EXPECT_NEAR(Pitch(mount), 5, 0.1f);
  Frames(60);
  EXPECT_NEAR(Pitch(mount), 0, 1e-3);

  // A quick kick, then a slow one started at its top (a FireRate gate of -60
  // between the shots): the slow one must not come back to the tilted pose.
  Gun().fireRate = 20;
  Gun().SetEnabled(true);
  FireOnce();
  Frames(3);
  ASSERT_GT(Pitch(mount), 4);
  Gun().SetEnabled(true);
  PlayerController::OnBuffTaken.Raise(GateBuffType::FireRate, -60);
  FireOnce();
  Frames(120);
  EXPECT_NEAR(Pitch(mount), 0, 1e-3);
}

TEST_F(Shooting, BadSetUpIsReportedOnceAndNothingFires) {
  struct Case {
    nlohmann::json manager;
    const char* error;
  };
  const Case cases[] = {
      {nlohmann::json::object(), "Gun: ThrowablePrefab is not set; no projectiles."},
      {{{"ThrowablePrefab", "Plain"}}, "Gun: ThrowablePrefab \"Plain\" has no Throwable; no projectiles."},
  };
  Write("content/common/templates/Plain.json", R"({"name": "Plain"})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    eng::Log::Clear();
    MakeLevel(nlohmann::json::object(), "", c.manager);
    Boot("Level 1");
    PlayerController::OnCanShootTrue.Raise();
    Frames(60);
    EXPECT_EQ(Errors(), std::string(c.error) + "\n");
    EXPECT_EQ(Manager().ThrowablePool->CountAll(), 0u);
    EXPECT_EQ(engine->Find("Gun")->ChildCount(), 1u);  // the mount only
  }
}

// A shooter without its pool manager or with a muzzle missing says so once,
// names itself, and does what it still can.
TEST_F(Shooting, ShooterSetUpErrorsNameTheGun) {
  MakeLevel(nlohmann::json::object(),
            R"({"name": "Lone", "components": [{"type": "Shooter", "fromObj": "Lone"}]},
               {"name": "Bare", "position": [3, 0, 0], "components": [{"type": "Shooter", "fromObj": null},
                 {"type": "ThrowablePoolManager", "ThrowablePrefab": "Shot"}]})");
  Boot("Level 1");
  EXPECT_EQ(Errors(),
            "Lone: Shooter has no ThrowablePoolManager beside it; it cannot fire.\n"
            "Lone: Shooter fromObj Lone has no parent to tilt; no recoil.\n"
            "Bare: Shooter fromObj is not set; shots start at the shooter.\n");
  eng::Log::Clear();
  PlayerController::OnCanShootTrue.Raise();
  Frames(120);
  EXPECT_EQ(Errors(), "");
  eng::GameObject* bare = engine->Find("Bare");
  ASSERT_EQ(bare->ChildCount(), 1u);  // each 0.625 s flight ends before the next shot, 0.75 s on
  EXPECT_NEAR(bare->GetChild(0)->GetTransform().Position().x, 3, 1e-4);
}
