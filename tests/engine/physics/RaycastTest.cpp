/*
 * Casts rays into known scenes and checks which collider is hit, how far away, where and with what
 * normal. The fixture tests use a fixed layout with distances worked out by hand, and also move,
 * add and destroy objects between queries. The field test instead compares the world's nearest hit
 * with a plain loop over the colliders, once before a step and once after everything has moved.
 */
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/engine/physics/RandomCollider.h"

namespace eng::test {
namespace {

struct Raycast : PhysicsFixture {
  // Seen from the origin along +z, the boxes have half size 1, so the front faces stand at 4
  // (Zone), 9 (Near) and 19 (Far). Ball, Turned and Off sit to the side at x = 5, -10 and 10, out
  // of that ray's way.
  Raycast() {
    Box("Zone", {0, 0, 5}, glm::vec3(2));  // trigger
    Box("Near", {0, 0, 10}, glm::vec3(2), false);
    Box("Far", {0, 0, 20}, glm::vec3(2), false);
    Ball("Ball", {5, 0, 10}, 1, false);
    Box("Turned", {-10, 0, 10}, glm::vec3(2), false)->GetTransform().SetEulerAngles({0, 45, 0});
    Box("Off", {10, 0, 10}, glm::vec3(2), false)->GetComponent<BoxCollider>()->SetEnabled(false);
  }
};

TEST_F(Raycast, FirstHitWithinMaxDistance) {
  const float inf = std::numeric_limits<float>::infinity();
  // Cosine of 45 degrees, for the turned box. Its edge lies 2 * r2 = 1.414 from the centre; the
  // ray passes 0.5 beside the centre, so it meets the face 0.914 in front of it, at 10 - 0.914 =
  // 9.086.
  const float r2 = std::sqrt(0.5f);
  struct Case {
    const char* name;
    glm::vec3 origin, dir;
    float maxDistance;
    bool triggers;
    const char* hit;  // none: a miss
    float distance;
    glm::vec3 normal;
  };
  const Case cases[] = {
      {"trigger first", {0, 0, 0}, {0, 0, 1}, 100, true, "Zone", 4, {0, 0, -1}},
      {"triggers skipped", {0, 0, 0}, {0, 0, 1}, 100, false, "Near", 9, {0, 0, -1}},
      {"just short", {0, 0, 0}, {0, 0, 1}, 8.99f, false, nullptr, 0, {}},
      {"exactly at reach", {0, 0, 0}, {0, 0, 1}, 9, false, "Near", 9, {0, 0, -1}},
      {"unbounded", {0, 0, 0}, {0, 0, 1}, inf, false, "Near", 9, {0, 0, -1}},
      {"direction need not be unit", {0, 0, 0}, {0, 0, 5}, 100, false, "Near", 9, {0, 0, -1}},
      {"sphere", {5, 0, 0}, {0, 0, 1}, 100, true, "Ball", 9, {0, 0, -1}},
      {"backwards onto the far face", {0, 0, 15}, {0, 0, -1}, 100, true, "Near", 4, {0, 0, 1}},
      {"starting inside passes out", {0, 0, 10}, {0, 0, 1}, 100, true, "Far", 9, {0, 0, -1}},
      {"turned box face",
       {-10.5f, 0, 0},
       {0, 0, 1},
       100,
       true,
       "Turned",
       10 - (2 * r2 - 0.5f),
       {-r2, 0, -r2}},
      {"from above", {5, 10, 10}, {0, -1, 0}, 100, true, "Ball", 9, {0, 1, 0}},
      {"disabled collider", {10, 0, 0}, {0, 0, 1}, 100, true, nullptr, 0, {}},
      {"zero direction", {0, 0, 0}, {0, 0, 0}, 100, true, nullptr, 0, {}},
      {"pointing away", {0, 0, 0}, {0, 0, -1}, 100, true, nullptr, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    const bool got = physics.Raycast(c.origin, c.dir, c.maxDistance, hit, c.triggers);
    ASSERT_EQ(got, c.hit != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.gameObject()->Name(), c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    // Distance counts in world units whatever the length of dir: {0, 0, 5} still gives 9. The zero
    // direction, which can't be normalized, expects a miss and has left the loop by now.
    const glm::vec3 point = c.origin + glm::normalize(c.dir) * c.distance;
    EXPECT_NEAR(glm::distance(hit.point, point), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0, 1e-4f);
  }
}

TEST_F(Raycast, AllHitsNearestFirst) {
  std::vector<RaycastHit> hits;
  // An assert, since the lines below index three hits.
  ASSERT_EQ(physics.RaycastAll({0, 0, 0}, {0, 0, 1}, 100, hits), 3u);
  EXPECT_EQ(hits[0].gameObject()->Name(), "Zone");
  EXPECT_EQ(hits[1].gameObject()->Name(), "Near");
  EXPECT_EQ(hits[2].gameObject()->Name(), "Far");
  EXPECT_FLOAT_EQ(hits[2].distance, 19);
  // Zone is a trigger and Far at 19 lies beyond the reach of 15, which leaves Near at 9.
  EXPECT_EQ(physics.RaycastAll({0, 0, 0}, {0, 0, 1}, 15, hits, false), 1u);
}

TEST_F(Raycast, SeesCollidersAsTheyStandAfterSyncOrStep) {
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit, false));
  engine.Find("Near")->GetTransform().SetPosition({0, 0, 30});
  // Near's front face is now at 29, behind Far's at 19. No step runs here, so the sync alone must
  // bring the move to the queries.
  physics.SyncTransforms();
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit, false));
  EXPECT_EQ(hit.gameObject()->Name(), "Far");
  Box("New", {0, 0, 3}, glm::vec3(2), false);  // joins at once
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit, false));
  EXPECT_EQ(hit.gameObject()->Name(), "New");
  engine.Destroy(engine.Find("New"));  // gone for queries at once, though freed only at the frame's end
  physics.SyncTransforms();
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit, false));
  EXPECT_EQ(hit.gameObject()->Name(), "Far");
  engine.Find("Far")->GetTransform().SetPosition({0, 0, 50});
  // A step must do for queries what the sync did above: Far's face goes to 49, leaving Near at 29
  // as the first hit.
  Step();
  ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 100, hit, false));
  EXPECT_EQ(hit.gameObject()->Name(), "Near");
  EXPECT_FLOAT_EQ(hit.distance, 29);
}

// The query tree must give exactly what testing every collider gives.
TEST(RaycastField, TreeAgreesWithTestingEveryCollider) {
  Engine engine;
  PhysicsWorld physics(engine);
  // A fixed seed, so that a failing ray can be reproduced by its number.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(-6, 6), z(0, 400), size(0.2f, 3), angle(0, 360), unit(-1, 1);
  std::vector<Collider*> all;
  for (int i = 0; i < 400; ++i) {
    GameObject* go = engine.CreateObject("c" + std::to_string(i));
    go->GetTransform().SetPosition({x(rng), x(rng) * 0.3f, z(rng)});
    go->GetTransform().SetEulerAngles({angle(rng), angle(rng), angle(rng)});
    Collider* c = eng::test::AddRandomCollider(go, i % 3 == 0, rng, size);
    c->isTrigger = i % 5 == 0;
    all.push_back(c);
  }
  auto check = [&] {
    int hits = 0;
    for (int r = 0; r < 300; ++r) {
      const glm::vec3 origin{x(rng), x(rng), z(rng)};
      // Odd rays run along +z, down the length of the field; even ones go in random directions
      // that are not normalized. The short reach of 30 falls on even rays alone, as a multiple of
      // 4 is even.
      glm::vec3 dir = r % 2 ? glm::vec3(0, 0, 1) : glm::vec3(unit(rng), unit(rng), unit(rng));
      const bool triggers = r % 3 != 0;
      const float reach = r % 4 == 0 ? 30.0f : 300.0f;
      // Infinity doubles as the sign of a miss, since a hit within reach has a finite distance.
      float best = std::numeric_limits<float>::infinity();
      for (Collider* c : all) {
        if (!triggers && c->isTrigger) continue;
        RaycastHit h;
        if (c->Raycast(origin, dir, reach, h) && h.distance < best) best = h.distance;
      }
      RaycastHit hit;
      const bool got = physics.Raycast(origin, dir, reach, hit, triggers);
      // Inside the lambda a failed assert ends only this pass; the test still moves the field and
      // checks again.
      ASSERT_EQ(got, best != std::numeric_limits<float>::infinity()) << "ray " << r;
      if (!got) continue;
      ++hits;
      // Compares distances, not colliders, so two colliders hit at the same distance can't fail
      // the check.
      EXPECT_FLOAT_EQ(hit.distance, best) << "ray " << r;
    }
    EXPECT_GT(hits, 50);  // the field is dense enough to be a real check
  };
  check();
  // Shifts each collider forward by up to 20, a different amount for each, so the order along z
  // changes too. The second pass goes on with the same generator and so casts new rays.
  for (Collider* c : all)
    c->transform().SetPosition(c->transform().Position() + glm::vec3(0, 0, z(rng) * 0.05f));
  engine.Step(kStep);
  check();
}

}  // namespace
}  // namespace eng::test
