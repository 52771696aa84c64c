/*
 * Runs rigid bodies through fixed steps of 0.02 s and compares their velocity, position and angles
 * with values worked out by hand. Bodies start without gravity or angular drag, and each test
 * turns on what it needs before stepping. Fifty steps make one second, so speeds per second can be
 * read directly as distances or angles.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

namespace eng::test {
namespace {

using RigidbodyMotion = PhysicsFixture;

// Adds no collider, so a body meets nothing unless the test gives it one.
Rigidbody* Body(Engine& engine, const char* name, glm::vec3 pos = glm::vec3(0)) {
  GameObject* go = engine.CreateObject(name);
  go->GetTransform().SetPosition(pos);
  auto* rb = go->AddComponent<Rigidbody>();
  rb->useGravity = false;
  rb->angularDrag = 0;
  return rb;
}

void ExpectNear(glm::vec3 got, glm::vec3 want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST_F(RigidbodyMotion, ForceModesChangeVelocityAsDocumented) {
  struct Case {
    const char* name;
    ForceMode mode;
    bool everyStep;  // pushed before every step, else once
    // Impulse and velocity change show in the velocity at once, force and acceleration only after
    // a step. A force of 10 on mass 2 adds 0.1 per step; held for 50 steps it gives 5, and the
    // distance is 0.1 * 0.02 * (1 + ... + 50) = 2.55, because each step moves with the velocity it
    // has just updated.
    glm::vec3 velocityBeforeStep, velocityAfterSecond, travelled;
  };
  // mass 2, force (10, 0, 0), 50 steps of 0.02 s (semi-implicit Euler).
  const Case cases[] = {
      {"force once", ForceMode::Force, false, {0, 0, 0}, {0.1f, 0, 0}, {0.1f, 0, 0}},
      {"force held", ForceMode::Force, true, {0, 0, 0}, {5, 0, 0}, {2.55f, 0, 0}},
      {"acceleration once", ForceMode::Acceleration, false, {0, 0, 0}, {0.2f, 0, 0}, {0.2f, 0, 0}},
      {"impulse", ForceMode::Impulse, false, {5, 0, 0}, {5, 0, 0}, {5, 0, 0}},
      {"velocity change", ForceMode::VelocityChange, false, {10, 0, 0}, {10, 0, 0}, {10, 0, 0}},
  };
  float lane = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Bodies of earlier cases stay in the engine and keep moving along x, so each case gets its
    // own lane.
    lane += 10;
    Rigidbody* rb = Body(engine, c.name, {0, lane, 0});
    rb->mass = 2;
    rb->AddForce({10, 0, 0}, c.mode);
    ExpectNear(rb->velocity, c.velocityBeforeStep);
    for (int i = 0; i < 50; ++i) {
      // The first push came before the loop, so skipping i = 0 keeps the total at 50.
      if (c.everyStep && i > 0) rb->AddForce({10, 0, 0}, c.mode);
      Step();
    }
    ExpectNear(rb->velocity, c.velocityAfterSecond);
    ExpectNear(rb->transform().Position(), glm::vec3(0, lane, 0) + c.travelled, 1e-3f);
  }
}

TEST_F(RigidbodyMotion, GravityAndDrag) {
  Rigidbody* falling = Body(engine, "Falling");
  falling->useGravity = true;
  Rigidbody* slowed = Body(engine, "Slowed", {10, 0, 0});
  slowed->velocity = {10, 0, 0};
  slowed->drag = 1;
  Step(50);
  EXPECT_NEAR(falling->velocity.y, -9.81f, 1e-3f);
  // Each step divides the speed by 1 + drag * 0.02, which leaves about 3.715. Multiplying by 0.98
  // instead would give 3.642, outside the tolerance.
  EXPECT_NEAR(slowed->velocity.x, 10 / std::pow(1.02f, 50.0f), 1e-3f);
}

TEST_F(RigidbodyMotion, ConstraintsFreezeWorldAxes) {
  Rigidbody* walker = Body(engine, "Walker", {0, 1, 0});
  walker->useGravity = true;
  walker->velocity = {2, 0, 3};
  walker->angularVelocity = {90, 90, 90};
  walker->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
  Rigidbody* turner = Body(engine, "Turner");
  turner->angularVelocity = {90, 90, 0};
  turner->constraints = RigidbodyConstraints::FreezeRotationX;
  // Pushed along the frozen axis, on top of gravity: both must be dropped, leaving the y velocity
  // at exactly 0.
  walker->AddForce({0, 100, 0}, ForceMode::VelocityChange);
  Step(50);
  ExpectNear(walker->transform().Position(), {2, 1, 3}, 1e-3f);
  EXPECT_EQ(walker->velocity.y, 0);
  ExpectNear(walker->transform().EulerAngles(), {0, 0, 0}, 1e-3f);
  ExpectNear(turner->transform().EulerAngles(), {0, 90, 0}, 1e-2f);
}

TEST_F(RigidbodyMotion, KinematicBodiesStayWhereCodePutsThem) {
  Rigidbody* rb = Body(engine, "Platform");
  rb->isKinematic = true;
  rb->useGravity = true;
  rb->velocity = {1, 0, 0};
  rb->AddForce({0, 0, 50}, ForceMode::Impulse);
  Step(10);
  // Moving at 1 for 0.2 s would have brought it to x = 0.2.
  ExpectNear(rb->transform().Position(), {0, 0, 0});
  ExpectNear(rb->velocity, {1, 0, 0});
}

TEST_F(RigidbodyMotion, SolidBodyComesToRestOnSolidGround) {
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20}, false);
  Rigidbody* crate = Body(engine, "Crate", {0, 3, 0});
  crate->useGravity = true;
  crate->velocity = {1, 0, 0};
  crate->gameObject()->AddComponent<BoxCollider>();
  Step(150);
  const glm::vec3 p = crate->transform().Position();
  // The ground's top is at y = 0 and the crate is one unit high, so its centre rests at 0.5.
  EXPECT_NEAR(p.y, 0.5f, 0.01f);  // resting on top, not sunk in or bounced off
  // The slack covers one step of gravity, 9.81 * 0.02 = 0.196.
  EXPECT_NEAR(crate->velocity.y, 0, 0.25f);
  EXPECT_NEAR(crate->velocity.x, 1, 1e-4f);  // sliding on: only the speed into the ground goes
  EXPECT_GT(p.x, 2.9f);
}

TEST_F(RigidbodyMotion, DisabledBodyStopsMovingItsObject) {
  Rigidbody* rb = Body(engine, "Body");
  rb->velocity = {0, 0, 10};
  Step();
  rb->SetEnabled(false);
  Step(5);
  // One step at speed 10 covers 0.2; the five steps after switching off would have taken it to
  // 1.2.
  EXPECT_NEAR(rb->transform().Position().z, 0.2f, 1e-5f);
}

}  // namespace
}  // namespace eng::test
