/*
 * Tests the race cameras: the rig that switches to the car view, an object that follows the car
 * sideways, and the camera that orbits a target. The first two get their car from the OnChangeCam
 * event, which the tests raise by hand. The orbit reads its target and starting angles when
 * enabled, then turns pointer and scroll input into yaw, pitch and distance on each frame.
 */
#include <gtest/gtest.h>

#include "engine/world/Animator.h"
#include "engine/world/FollowCamera.h"
#include "game/race/CameraController.h"
#include "game/race/FollowCar.h"
#include "game/race/cameraRotateAroundTarget.h"
#include "game/runner/PlayerController.h"
#include "tests/game/race/RaceScene.h"

using game::cameraRotateAroundTarget;

namespace {

// Compares each axis on its own, so a failure shows which one is off.
void ExpectNear(glm::vec3 a, glm::vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

struct Cameras : game::test::RaceScene {
  eng::GameObject* rig = nullptr;
  eng::FollowCamera* follow = nullptr;
  eng::Animator* anim = nullptr;
  eng::GameObject* player = nullptr;
  void SetUp() override {
    player = Make("PlayerRig");
    rig = Make("CameraRig");
    // Kept inactive until the animator states and the follow camera are in place, so the
    // controller wakes up on a complete rig.
    rig->SetActive(false);
    anim = rig->AddComponent<eng::Animator>();
    anim->states = {"PlayerCam", "CarCam"};
    anim->defaultState = "PlayerCam";
    rig->AddComponent<game::CameraController>();
    // Made first so that Main Camera becomes the second child, the same place it has in the
    // shipped world template.
    Make("Mount", {}, rig);
    follow = Make("Main Camera", {}, rig)->AddComponent<eng::FollowCamera>();
    follow->follow = player;
    follow->lookAt = player;
    rig->SetActive(true);
    Frames(1);
  }
};

TEST_F(Cameras, EveryCarSwapRetargetsTheRigAndReplaysTheCarView) {
  EXPECT_EQ(anim->CurrentState(), "PlayerCam");
  for (const char* name : {"Car1", "Car2"}) {
    SCOPED_TRACE(name);
    eng::GameObject* car = Make(name, {2, 0, 40});
    game::PlayerController::OnChangeCam.Raise(car);
    EXPECT_EQ(anim->CurrentState(), "CarCam");
    // On the second swap CarCam is already the current state, so the time of 0 proves a restart;
    // the three frames after each swap let that time move on first.
    EXPECT_EQ(anim->StateTime(), 0);
    EXPECT_EQ(follow->follow.get(), car);
    EXPECT_EQ(follow->lookAt.get(), car);
    EXPECT_EQ(rig->GetComponent<game::CameraController>()->target.get(), car);
    Frames(3);
  }
}

TEST_F(Cameras, RigWithoutFollowCameraIsReported) {
  // Takes the camera out of the rig while the rig stays active. The swap then logs one error but
  // still records the new target.
  follow->gameObject()->SetParent(nullptr);
  eng::GameObject* car = Make("Car");
  game::PlayerController::OnChangeCam.Raise(car);
  EXPECT_EQ(Errors(), 1);
  EXPECT_EQ(rig->GetComponent<game::CameraController>()->target.get(), car);
}

TEST_F(Cameras, FollowCarCopiesOnlyTheSidewaysPosition) {
  eng::GameObject* light = Make("Light", {1, 5, -3});
  light->AddComponent<game::FollowCar>();
  Frames(1);
  ExpectNear(light->GetTransform().Position(), {1, 5, -3});  // no car: stays
  eng::GameObject* car = Make("Car", {-2.5f, 0.5f, 80});
  game::PlayerController::OnChangeCam.Raise(car);
  Frames(1);
  ExpectNear(light->GetTransform().Position(), {-2.5f, 5, -3});
  // Moved without raising the event again, so the sideways position must be copied from frame to
  // frame and not just at the swap.
  car->GetTransform().SetPosition({3, 0, 90});
  Frames(1);
  ExpectNear(light->GetTransform().Position(), {3, 5, -3});
}

TEST(OrbitClamp, WrapsOnceThenBounds) {
  struct Case {
    float angle, min, max, out;
  };
  // The first row tests the bounds, the second the wrap, with limits too wide to interfere: 370 -
  // 360 = 10, -400 + 360 = -40, and 800 - 360 = 440, which stays above a full turn.
  const Case cases[] = {
      {100, -20, 80, 80},     {-30, -20, 80, -20},      {50, -20, 80, 50},
      {370, -1000, 1000, 10}, {-400, -1000, 1000, -40}, {800, -1000, 1000, 440},  // one turn off only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_FLOAT_EQ(cameraRotateAroundTarget::ClampAngle(c.angle, c.min, c.max), c.out);
  }
}

struct Orbit : game::test::RaceScene {
  cameraRotateAroundTarget* orbit = nullptr;
  eng::GameObject* named = nullptr;
  void SetUp() override {
    eng::GameObject* other = Make("Statue", {50, 0, 0});
    named = Make("Camera Target", {1, 0, 5});
    eng::GameObject* cam = Make("Orbit Camera");
    // Set before the camera is enabled, because the orbit takes its starting yaw and pitch from
    // this rotation.
    cam->GetTransform().SetEulerAngles({30, 0, 0});
    cam->SetActive(false);
    orbit = cam->AddComponent<cameraRotateAroundTarget>();
    // A decoy: the object named Camera Target must replace it once the orbit is enabled.
    orbit->target = other;
    orbit->yOffset = 2;
    cam->SetActive(true);
    Frames(1);
  }
  // The length of one frame, for working out what a rate per second adds in a single frame.
  float dt() { return 1.0f / 60; }
};

TEST_F(Orbit, CirclesTheNamedTargetAtItsDistance) {
  EXPECT_EQ(orbit->target.get(), named);
  // Here x is the yaw and y the pitch, so the camera's Euler angles {30, 0, 0} arrive as x 0 and y
  // 30.
  EXPECT_NEAR(orbit->x, 0, 1e-3f);
  EXPECT_NEAR(orbit->y, 30, 1e-3f);
  // Pitch 30 above the point 2 over the target, 10 back.
  ExpectNear(orbit->transform().Position(), {1, 2 + 10 * 0.5f, 5 - 10 * std::sqrt(3.0f) / 2});

  engine.GetInput().QueuePointerMove({20, 0});  // Mouse X = 2 this frame
  Frames(1);
  // 20 pixels count as a mouse movement of 2, so at 250 degrees per second one frame adds 2 * 250
  // / 60, about 8.33 degrees.
  EXPECT_NEAR(orbit->x, 2 * 250 * dt(), 1e-3f);
  const float yaw = orbit->x;
  // Dragging holds the orbit still.
  engine.GetInput().QueuePointerDown({20, 0});
  // Queued behind the pointer press, so this movement counts as a drag; without the press it would
  // turn the camera.
  engine.GetInput().QueuePointerMove({60, 40});
  Frames(1);
  EXPECT_EQ(orbit->x, yaw);
}

TEST_F(Orbit, PitchIsBoundedAndYawIsNot) {
  orbit->y = 100;
  orbit->x = 1000;
  Frames(1);
  // The pitch stops at its upper bound of 80. The yaw of 1000 is neither bounded nor wrapped, so
  // it can grow over many turns.
  EXPECT_FLOAT_EQ(orbit->y, 80);
  EXPECT_FLOAT_EQ(orbit->x, 1000);
}

TEST_F(Orbit, ZoomStepIsProportionalToTheDistance) {
  float steps[2];
  for (int i = 0; i < 2; ++i) {
    // The same scroll from distance 10 and from 1: the steps are 25 * 10 / 60, about 4.17, and a
    // tenth of that.
    orbit->distance = i == 0 ? 10 : 1;
    engine.GetInput().QueueScroll(1);
    Frames(1);
    // Start minus new distance, so scrolling by +1, which moves the camera closer, gives a
    // positive step.
    steps[i] = (i == 0 ? 10 : 1) - orbit->distance;
  }
  EXPECT_NEAR(steps[0], dt() * 25 * 10, 1e-4f);
  EXPECT_NEAR(steps[0], 10 * steps[1], 1e-4f);
}

}  // namespace
