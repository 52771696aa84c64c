/*
 * Steps a real engine and compares the camera's world position, and in places its forward axis or
 * rotation, with the pose worked out from the target plus an offset of (0, 5, -10). Each test
 * builds its own rig, moves the target through its transform, runs frames and then measures. The
 * first step after SetTargets puts the camera in place without easing, so tests of the easing run
 * that step before they move the target. Where two behaviours are compared, two rigs get the same
 * motion.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/world/FollowCamera.h"

namespace eng {
namespace {

// Members are initialised in declaration order, so engine must stay above target and cam, whose
// initialisers call it.
struct CameraRig {
  Engine engine;
  GameObject* target = engine.CreateObject("Car");
  FollowCamera* cam = engine.CreateObject("Cam")->AddComponent<FollowCamera>();
  CameraRig() { cam->SetTargets(target, target); }
  void Run(float seconds, float dt) {
    // The division can land a hair under a whole number, and truncating would then drop a frame;
    // rounding makes 0.5 s at 1/60 exactly 30 steps.
    for (int n = int(std::lround(seconds / dt)); n > 0; --n) engine.Step(dt);
  }
  [[nodiscard]] glm::vec3 Where() const { return cam->transform().Position(); }
};

TEST(FollowCamera, SnapsFirstThenEasesTowardTheMovingTarget) {
  CameraRig rig;
  rig.Run(1.0f / 60, 1.0f / 60);
  EXPECT_NEAR(glm::distance(rig.Where(), {0, 5, -10}), 0, 1e-4f);  // no swoop from the scene's pose
  rig.target->GetTransform().SetPosition({0, 0, 50});
  // Six frames. The goal jumped 50 units, from z -10 to z 40, so a lag above 10 means that less
  // than four fifths of the gap is closed.
  rig.Run(0.1f, 1.0f / 60);
  const float lag = glm::distance(rig.Where(), {0, 5, 40});
  EXPECT_GT(lag, 10);  // still catching up
  rig.Run(3, 1.0f / 60);
  EXPECT_NEAR(glm::distance(rig.Where(), {0, 5, 40}), 0, 1e-3f);
  const glm::vec3 toTarget = glm::normalize(glm::vec3(0, 0, 50) - rig.Where());
  EXPECT_NEAR(glm::distance(rig.cam->transform().Forward(), toTarget), 0, 1e-3f);
}

TEST(FollowCamera, SameMotionAtAnyFrameRate) {
  CameraRig slow, fast;
  for (CameraRig* r : {&slow, &fast}) {
    // One step snaps both rigs to the same start before the target moves, so a later difference
    // can only come from the easing.
    r->Run(0.1f, 0.1f);
    r->target->GetTransform().SetPosition({20, 0, 30});
  }
  // 15 steps against 60 for the same half second: blending by a fixed share per frame would carry
  // the fast rig further.
  slow.Run(0.5f, 1.0f / 30);
  fast.Run(0.5f, 1.0f / 120);
  EXPECT_NEAR(glm::distance(slow.Where(), fast.Where()), 0, 1e-3f);
  EXPECT_GT(glm::distance(slow.Where(), {20, 5, 20}), 0.1f);  // not simply arrived
}

TEST(FollowCamera, OffsetInTheTargetsFrameOrTheWorlds) {
  struct Case {
    OffsetSpace space;
    glm::vec3 expected;
  };
  // A yaw of 90 turns the offset (0, 5, -10) into (-10, 5, 0); in world space it stays as it is.
  for (const Case& c : {Case{OffsetSpace::Target, {-10, 5, 0}}, Case{OffsetSpace::World, {0, 5, -10}}}) {
    CameraRig rig;
    rig.cam->offsetSpace = c.space;
    rig.target->GetTransform().SetEulerAngles({0, 90, 0});  // heading +x: behind is -x
    rig.Run(1.0f / 60, 1.0f / 60);
    EXPECT_NEAR(glm::distance(rig.Where(), c.expected), 0, 1e-4f);
  }
}

TEST(FollowCamera, RetargetingSnapsToTheNewTarget) {
  CameraRig rig;
  rig.Run(0.5f, 1.0f / 60);
  GameObject* car = rig.engine.CreateObject("RaceCar");
  car->GetTransform().SetPosition({3, 0, 200});
  rig.cam->SetTargets(car, car);
  rig.Run(1.0f / 60, 1.0f / 60);
  EXPECT_NEAR(glm::distance(rig.Where(), {3, 5, 190}), 0, 1e-3f);
  rig.engine.Destroy(car);
  rig.Run(0.5f, 1.0f / 60);  // a lost target leaves the rig where it was
  EXPECT_NEAR(glm::distance(rig.Where(), {3, 5, 190}), 0, 1e-3f);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// The largest jump of the view between two frames while `seconds` run.
float LargestStep(CameraRig& rig, float seconds) {
  float largest = 0;
  // Taken before the first step, so a cut in the very first frame is counted too.
  glm::vec3 last = rig.Where();
  for (int n = int(std::lround(seconds * 60)); n > 0; --n) {
    rig.engine.Step(1.0f / 60);
    largest = std::max(largest, glm::distance(rig.Where(), last));
    last = rig.Where();
  }
  return largest;
}

TEST(FollowCamera, BlendGlidesToTheNewTargetAndEndsOnItsFollow) {
  CameraRig rig;
  rig.Run(0.5f, 1.0f / 60);
  GameObject* car = rig.engine.CreateObject("RaceCar");
  car->GetTransform().SetPosition({3, 0, 200});
  // Spread evenly over the 48 frames of the blend, the way would be about 4 units a frame; the
  // bound of 12 leaves room for an eased curve.
  rig.cam->BlendTargets(car, car, 0.8f);
  // 190 units in 0.8 s: a glide, not a cut (a cut moves it all in one frame).
  EXPECT_LT(LargestStep(rig, 0.4f), 12);
  EXPECT_TRUE(rig.cam->IsBlending());
  rig.Run(0.5f, 1.0f / 60);
  EXPECT_FALSE(rig.cam->IsBlending());
  EXPECT_NEAR(glm::distance(rig.Where(), {3, 5, 190}), 0, 1e-3f);
  const glm::vec3 toCar = glm::normalize(glm::vec3(3, 0, 200) - rig.Where());
  EXPECT_NEAR(glm::distance(rig.cam->transform().Forward(), toCar), 0, 1e-3f);
}

// A knockback as the car gets it: driving at 12 units a second, then thrown 40
// units back over a second (fast at first). The view's speed must change by
// little from one frame to the next, and its angle not at all.
TEST(FollowCamera, SpringFollowsAKnockbackWithoutAJoltOrATilt) {
  struct Case {
    float smoothTime;
    bool smooth;
  };
  // The case without smoothing is the control: its jolt must exceed 0.2, which proves that the
  // measurement notices one.
  for (const Case c : {Case{0, false}, Case{0.18f, true}}) {
    SCOPED_TRACE(c.smoothTime);
    CameraRig rig;
    rig.cam->smoothTime = c.smoothTime;
    rig.cam->positionDamping = 10;
    Transform& car = rig.target->GetTransform();
    const float dt = 1.0f / 60;
    float z = 0, largestJolt = 0, lastStep = 0;
    glm::quat rest{1, 0, 0, 0};
    glm::vec3 last = rig.Where();
    for (int f = 0; f < 240; ++f) {
      // Two seconds of driving bring z to 24, one second of knockback takes it to -16, and the
      // last second lets the camera settle at z -26.
      if (f < 120) {
        z += 12 * dt;
      } else if (f < 180) {
        const float t0 = float(f - 120) / 60, t1 = float(f - 119) / 60;
        // The way thrown after t seconds is 40 * (1 - (1 - t)^2), and each frame subtracts the
        // difference between its two ends: about 1.32 units in the first frame, 0.01 in the last.
        z -= 40 * ((1 - (1 - t1) * (1 - t1)) - (1 - (1 - t0) * (1 - t0)));
      }
      car.SetPosition({0, 0, z});
      rig.engine.Step(dt);
      const float step = rig.Where().z - last.z;
      last = rig.Where();
      // The last frame of steady driving gives the reference rotation; jolts also count only after
      // it, which keeps the initial snap out of the maximum.
      if (f == 119) rest = rig.cam->transform().Rotation();
      if (f > 119) {
        largestJolt = std::max(largestJolt, std::abs(step - lastStep));
        if (c.smooth) {
          // A quaternion and its negative are the same rotation, hence the absolute value; 1 means
          // no turn.
          EXPECT_NEAR(std::abs(glm::dot(rig.cam->transform().Rotation(), rest)), 1, 1e-5f);
        }
      }
      lastStep = step;
    }
    if (c.smooth) {
      EXPECT_LT(largestJolt, 0.12f);
    } else {
      EXPECT_GT(largestJolt, 0.2f);
    }
    EXPECT_NEAR(glm::distance(rig.Where(), glm::vec3(0, 5, z - 10)), 0, 0.05f);
  }
}

TEST(FollowCamera, ShakeTremblesOnTopAndLeavesTheFollowAsItWas) {
  CameraRig still, shaken;
  for (CameraRig* r : {&still, &shaken}) r->Run(0.5f, 1.0f / 60);
  shaken.cam->Shake(0.4f, 0.3f);
  shaken.cam->Shake(0.1f, 1);  // weaker: the first shake goes on
  float largest = 0;
  // 15 frames are 0.25 s, still inside the 0.3 s of the first shake.
  for (int i = 0; i < 15; ++i) {
    for (CameraRig* r : {&still, &shaken}) r->engine.Step(1.0f / 60);
    largest = std::max(largest, glm::distance(still.Where(), shaken.Where()));
    EXPECT_LE(glm::distance(still.Where(), shaken.Where()), 0.4f + 1e-4f);
  }
  EXPECT_GT(largest, 0.1f);
  // Now 0.45 s in, the first shake is over, so the rigs agree only if its offsets never fed back
  // into the follow.
  for (CameraRig* r : {&still, &shaken}) r->Run(0.2f, 1.0f / 60);
  EXPECT_NEAR(glm::distance(still.Where(), shaken.Where()), 0, 1e-4f);
}

}  // namespace
}  // namespace eng
