/*
 * Checks an object carried along a spline: its place, its heading, its end event and how it reacts
 * when the things around it change. The tests build a track and a follower, step frames of a
 * sixtieth of a second and compare the result with speed times game time. Percent runs from 0 to 1
 * as a share of the track's length, so percent times length is the distance travelled. SetPercent
 * moves the follower without a step, while changes to the track, the offset or the parent are
 * checked after the next frame.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/world/SplineFollower.h"

namespace eng {
namespace {

constexpr float kFrame = 1.0f / 60;

struct Follower : ::testing::Test {
  Engine engine;
  Spline* track = nullptr;
  SplineFollower* follower = nullptr;
  // A second call in one test points track and follower at a new pair; the earlier objects stay in
  // the engine.
  void Build(std::vector<glm::vec3> points, float speed) {
    track = engine.CreateObject("Track")->AddComponent<Spline>();
    track->points = std::move(points);
    follower = engine.CreateObject("Follower")->AddComponent<SplineFollower>();
    follower->spline = track;
    follower->followSpeed = speed;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kFrame);
  }
  [[nodiscard]] glm::vec3 Where() const { return follower->transform().Position(); }
};

TEST_F(Follower, MovesFollowSpeedWorldUnitsPerSecond) {
  Build({{0, 0, 0}, {0, 0, 100}}, 10);
  Frames(60);
  EXPECT_NEAR(Where().z, 10, 1e-3f);
  EXPECT_NEAR(follower->GetPercent(), 0.1, 1e-5);
  follower->followSpeed = 20;  // the game changes speed on the fly
  // Half a second at 20 adds 10 units to the 10 already covered, so the new speed applies from
  // here on and not to the way behind.
  Frames(30);
  EXPECT_NEAR(Where().z, 20, 1e-3f);
}

TEST_F(Follower, DistanceAlongACurveMatchesTheSpeed) {
  Build({{0, 0, 0}, {0, 0, 30}, {30, 0, 60}, {30, 10, 120}}, 12);
  engine.GetTime().timeScale = 0.5f;  // game time, not real time
  // 120 frames are 2 s, halved to 1 s of game time: 12 units at speed 12.
  Frames(120);
  EXPECT_NEAR(follower->GetPercent() * track->Length(), 12.0, 1e-2);
}

TEST_F(Follower, FacesAlongTheTrackWithoutRoll) {
  struct Case {
    const char* name;
    glm::vec3 end;
    glm::vec3 euler;
  };
  // The angles read back between 0 and 360, so a heading to the left is 270 and not -90. An
  // expected z of 0 is the check against roll.
  const Case cases[] = {
      {"diagonal right", {10, 0, 10}, {0, 45, 0}},
      {"straight back", {0, 0, -10}, {0, 180, 0}},
      {"climbing", {0, 10, 10}, {315, 0, 0}},  // pitch up reads as -45
      {"descending left", {-10, -10, 0}, {45, 270, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build({{0, 0, 0}, c.end}, 1);
    Frames(1);
    const glm::vec3 e = follower->transform().EulerAngles();
    EXPECT_NEAR(e.x, c.euler.x, 1e-2f);
    EXPECT_NEAR(e.y, c.euler.y, 1e-2f);
    EXPECT_NEAR(e.z, c.euler.z, 1e-2f);
    // Compares the direction itself, which does not depend on how the rotation is split into
    // angles.
    EXPECT_NEAR(glm::distance(follower->transform().Forward(), glm::normalize(c.end)), 0, 1e-4f);
  }
}

TEST_F(Follower, StopsAtTheEndAndSaysSoOnce) {
  Build({{0, 0, 0}, {0, 0, 10}}, 100);
  int ends = 0;
  Connection c = follower->onEndReached.Subscribe([&] { ++ends; });
  // At 100 units a second the 10 units take 6 frames; the other 24 are spent at the end and must
  // not raise the event again.
  Frames(30);
  EXPECT_EQ(follower->GetPercent(), 1.0);
  EXPECT_NEAR(Where().z, 10, 1e-4f);
  EXPECT_EQ(ends, 1);
  follower->SetPercent(0.5);  // knocked back: the end is news again
  Frames(30);
  EXPECT_EQ(ends, 2);
}

TEST_F(Follower, SetPercentPlacesAtOnceAndClamps) {
  // With a speed of 0 only SetPercent can move the follower, and no frame is run, so the position
  // must be right as soon as the call returns.
  Build({{0, 0, 0}, {0, 0, 100}}, 0);
  follower->offset = {2, 1};
  follower->SetPercent(0.25);
  EXPECT_NEAR(glm::distance(Where(), {2, 1, 25}), 0, 1e-3f);  // x to the right of travel, y up
  EXPECT_EQ(follower->GetPercent(), 0.25);
  follower->SetPercent(-0.05);
  EXPECT_EQ(follower->GetPercent(), 0.0);
  follower->SetPercent(3);
  EXPECT_EQ(follower->GetPercent(), 1.0);
}

TEST_F(Follower, StartsAtStartFractionUnlessSetFirst) {
  Build({{0, 0, 0}, {0, 0, 100}}, 0);
  follower->startFraction = 0.3f;
  // Read before the first step: the start fraction already counts. The tolerance covers 0.3f not
  // being equal to the double 0.3.
  EXPECT_NEAR(follower->GetPercent(), 0.3, 1e-6);
  Frames(1);
  EXPECT_NEAR(Where().z, 30, 1e-3f);

  SplineFollower* other = engine.CreateObject("Other")->AddComponent<SplineFollower>();
  other->spline = track;
  other->startFraction = 0.3f;
  // Set before the first frame, which must not put the follower back to its start fraction.
  other->SetPercent(0.6);
  Frames(1);
  EXPECT_NEAR(other->GetPercent(), 0.6, 1e-6);
}

TEST_F(Follower, CarriesItsVehicleChild) {
  Build({{0, 0, 0}, {10, 0, 0}}, 5);
  GameObject* car = engine.CreateObject("Car", follower->gameObject());
  car->GetTransform().SetLocalPosition({1.5f, 0, 0});  // steered sideways
  // One second at speed 5 brings the follower to x 5, half way along.
  Frames(60);
  // Heading +x, so the car's local +x (its right) is world -z.
  EXPECT_NEAR(glm::distance(car->GetTransform().Position(), {5, 0, -1.5f}), 0, 1e-3f);
}

// A follower at rest is not placed again while nothing it stands on changes;
// each of these changes must still bring it back onto the track.
TEST(FollowerAtRest, StillFollowsWhatChangesUnderIt) {
  struct Rig {
    Spline* track;
    SplineFollower* follower;
    GameObject* holder;
  };
  struct Case {
    const char* name;
    std::function<void(Rig&)> change;
  };
  const Case cases[] = {
      {"track moves",
       [](Rig& r) {
         r.track->transform().SetLocalPosition({3, 0, 0});
       }},
      {"track turns",
       [](Rig& r) {
         r.track->transform().SetLocalEulerAngles({0, 90, 0});
       }},
      {"points change",
       [](Rig& r) {
         r.track->points[1] = {5, 0, 100};
       }},
      {"holder moves",
       [](Rig& r) {
         r.holder->GetTransform().SetLocalPosition({0, 2, 0});
       }},
      {"someone else moves it",
       [](Rig& r) {
         r.follower->transform().SetLocalPosition({9, 9, 9});
       }},
      {"offset changes",
       [](Rig& r) {
         r.follower->offset = {1, 0};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case, so one change cannot carry over into the next.
    Engine engine;
    Rig r{};
    r.track = engine.CreateObject("Track")->AddComponent<Spline>();
    r.track->points = {{0, 0, 0}, {0, 0, 100}};
    r.holder = engine.CreateObject("Holder");
    r.follower = engine.CreateObject("Follower", r.holder)->AddComponent<SplineFollower>();
    r.follower->spline = r.track;
    r.follower->SetPercent(0.5);
    // Lets the follower come to rest at the middle before anything changes.
    for (int i = 0; i < 3; ++i) engine.Step(kFrame);
    c.change(r);
    // One frame only: the change has to be noticed at once.
    engine.Step(kFrame);
    const Transform& t = r.follower->transform();
    // Worked out after the change, so one formula serves each case. With the track moved by 3 it
    // gives (3, 0, 50); with the holder moved it stays (0, 0, 50), since the follower belongs on
    // the track and is not carried off by its parent.
    const glm::vec3 expected =
        r.track->EvaluatePosition(0.5) + t.Rotation() * glm::vec3(r.follower->offset, 0);
    EXPECT_LT(glm::length(t.Position() - expected), 1e-4f);
  }
}

TEST_F(Follower, HoldsStillWhenNotFollowingOrWithoutASpline) {
  Build({{0, 0, 0}, {0, 0, 100}}, 10);
  follower->follow = false;
  follower->transform().SetPosition({7, 7, 7});
  Frames(10);
  EXPECT_NEAR(glm::distance(Where(), {7, 7, 7}), 0, 1e-5f);
  // The track goes while follow is off. Switched on again with no spline left, the follower must
  // stay where it is and not jump to the origin.
  engine.Destroy(track->gameObject());
  Frames(1);
  follower->follow = true;
  Frames(10);
  EXPECT_NEAR(glm::distance(Where(), {7, 7, 7}), 0, 1e-5f);
}

}  // namespace
}  // namespace eng
