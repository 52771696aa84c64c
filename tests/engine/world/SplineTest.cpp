/*
 * Checks that a Spline component measures its curve by distance travelled: fractions map to world
 * positions, Project maps positions back, and Length follows later edits and scaling. The tests
 * make their tracks through one fixture and compare world-space results within a tolerance. Two of
 * them change the points or the scale between queries, so the answers must come from the current
 * state, not from the first query.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/world/Spline.h"

namespace eng {
namespace {

struct SplineFixture : ::testing::Test {
  Engine engine;
  // The points are in the object's local space and `at` moves the whole object. They are assigned
  // after AddComponent, so the spline has to pick them up when it is queried.
  Spline* Make(std::vector<glm::vec3> points, bool closed = false, glm::vec3 at = glm::vec3(0)) {
    GameObject* go = engine.CreateObject("Track");
    go->GetTransform().SetPosition(at);
    auto* s = go->AddComponent<Spline>();
    s->points = std::move(points);
    s->closed = closed;
    return s;
  }
};

// The tolerance bounds the straight-line distance between the points, not each axis on its own.
void ExpectNear(glm::vec3 got, glm::vec3 want, float tol) {
  EXPECT_NEAR(glm::distance(got, want), 0, tol) << got.x << ", " << got.y << ", " << got.z;
}

// Unevenly spaced points with a climb and a sharp bend.
const std::vector<glm::vec3> kTrack = {{0, 0, 0},   {0, 0, 10},    {20, 0, 30},
                                       {20, 5, 80}, {-10, 0, 120}, {-12, 0, 122}};

TEST_F(SplineFixture, EqualFractionStepsAreEqualDistances) {
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "open");
    Spline* s = Make(kTrack, closed);
    const float step = s->Length() / 200;
    for (int i = 0; i < 200; ++i) {
      // The curve's own length between the two fractions, walked in fine chords
      // so a tight bend does not count short.
      float walked = 0;
      glm::vec3 prev = s->EvaluatePosition(i / 200.0);
      // The last chord ends where the next step starts: for i = 3, k = 20 gives 4 / 200 = 0.02.
      for (int k = 1; k <= 20; ++k) {
        const glm::vec3 p = s->EvaluatePosition((i + k / 20.0) / 200.0);
        walked += glm::distance(prev, p);
        prev = p;
      }
      EXPECT_NEAR(walked, step, step * 0.01f) << "step " << i;
    }
  }
}

TEST_F(SplineFixture, EndsAreTheEndPointsInWorldSpace) {
  Spline* s = Make(kTrack, false, {100, 0, 0});
  ExpectNear(s->EvaluatePosition(0), {100, 0, 0}, 1e-4f);
  ExpectNear(s->EvaluatePosition(1), {88, 0, 122}, 1e-3f);
  ExpectNear(s->EvaluatePosition(-3), {100, 0, 0}, 1e-4f);  // clamped
  ExpectNear(s->EvaluatePosition(7), {88, 0, 122}, 1e-3f);
  ExpectNear(s->EvaluateTangent(0), {0, 0, 1}, 1e-3f);  // leaves heading for the next point
  EXPECT_NEAR(glm::length(s->EvaluateTangent(0.5)), 1, 1e-5f);
  // The curve passes through every point.
  for (const glm::vec3& p : kTrack)
    EXPECT_LT(
        glm::distance(s->EvaluatePosition(s->Project(p + glm::vec3(100, 0, 0))), p + glm::vec3(100, 0, 0)),
        1e-2f);
}

TEST_F(SplineFixture, ProjectFindsTheFractionBack) {
  Spline* s = Make(kTrack);
  for (double f : {0.0, 0.1, 0.37, 0.5, 0.77, 0.93, 1.0}) {
    SCOPED_TRACE(f);
    EXPECT_NEAR(s->Project(s->EvaluatePosition(f)), f, 1e-4);
  }
  Spline* straight = Make({{0, 0, 0}, {0, 0, 100}}, false, {0, 0, 500});
  // The start is at z 500, so z 540 is 40 of 100 units along; the sideways 3 and 2 do not count.
  EXPECT_NEAR(straight->Project({3, 2, 540}), 0.4, 1e-5);  // beside the track: its foot
  EXPECT_NEAR(straight->Project({0, 0, 0}), 0, 1e-9);      // before the start
}

TEST_F(SplineFixture, LengthInWorldUnits) {
  Spline* s = Make({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}});
  EXPECT_NEAR(s->Length(), 100, 1e-3f);
  s->transform().SetLocalScale(glm::vec3(2));
  EXPECT_NEAR(s->Length(), 200, 1e-3f);
  ExpectNear(s->EvaluatePosition(0.5), {0, 0, 100}, 1e-3f);
}

TEST_F(SplineFixture, EditedPointsRebuildTheTable) {
  Spline* s = Make({{0, 0, 0}, {0, 0, 100}});
  EXPECT_NEAR(s->Length(), 100, 1e-3f);
  s->points.push_back({0, 0, 150});
  EXPECT_NEAR(s->Length(), 150, 1e-3f);
  // The number of points stays the same here, so a check on the count alone would miss this edit.
  s->points[2] = {0, 0, 300};
  ExpectNear(s->EvaluatePosition(1), {0, 0, 300}, 1e-3f);
}

TEST_F(SplineFixture, ClosedTrackWraps) {
  Spline* s = Make({{0, 0, 0}, {10, 0, 10}, {0, 0, 20}, {-10, 0, 10}}, true);
  ExpectNear(s->EvaluatePosition(0), {0, 0, 0}, 1e-4f);
  ExpectNear(s->EvaluatePosition(1), {0, 0, 0}, 1e-3f);
  // Beyond the ends a closed track wraps where an open one clamps: 1.25 lands on 0.25 and -0.25 on
  // 0.75.
  ExpectNear(s->EvaluatePosition(1.25), s->EvaluatePosition(0.25), 1e-4f);
  ExpectNear(s->EvaluatePosition(-0.25), s->EvaluatePosition(0.75), 1e-4f);
}

TEST_F(SplineFixture, DegenerateTracksGiveFiniteAnswers) {
  struct Case {
    const char* name;
    std::vector<glm::vec3> points;
    glm::vec3 at0, at1;
    float length;
  };
  const Case cases[] = {
      {"no points", {}, {0, 0, 0}, {0, 0, 0}, 0},
      {"one point", {{1, 2, 3}}, {1, 2, 3}, {1, 2, 3}, 0},
      {"repeated points", {{0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {0, 0, 10}}, {0, 0, 0}, {0, 0, 10}, 10},
      {"all the same", {{4, 0, 0}, {4, 0, 0}}, {4, 0, 0}, {4, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spline* s = Make(c.points);
    ExpectNear(s->EvaluatePosition(0), c.at0, 1e-4f);
    ExpectNear(s->EvaluatePosition(1), c.at1, 1e-4f);
    EXPECT_NEAR(s->Length(), c.length, 1e-3f);
    const glm::vec3 t = s->EvaluateTangent(0.5);
    // Even a track with no length must give a unit direction. A NaN fails both this check and the
    // next, since comparisons with it are false.
    EXPECT_NEAR(glm::length(t), 1, 1e-5f);
    EXPECT_GE(s->Project({5, 5, 5}), 0);
  }
}

}  // namespace
}  // namespace eng
