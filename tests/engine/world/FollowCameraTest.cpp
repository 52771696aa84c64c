#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/world/FollowCamera.h"

namespace eng {
namespace {

struct Rig {
  Engine engine;
  GameObject* target = engine.CreateObject("Car");
  FollowCamera* cam = engine.CreateObject("Cam")->AddComponent<FollowCamera>();
  Rig() { cam->SetTargets(target, target); }
  void Run(float seconds, float dt) {
    for (int n = int(std::lround(seconds / dt)); n > 0; --n) engine.Step(dt);
  }
  [[nodiscard]] glm::vec3 Where() const { return cam->transform().Position(); }
};

TEST(FollowCamera, SnapsFirstThenEasesTowardTheMovingTarget) {
  Rig rig;
  rig.Run(1.0f / 60, 1.0f / 60);
  EXPECT_NEAR(glm::distance(rig.Where(), {0, 5, -10}), 0, 1e-4f);  // no swoop from the scene's pose
  rig.target->GetTransform().SetPosition({0, 0, 50});
  rig.Run(0.1f, 1.0f / 60);
  const float lag = glm::distance(rig.Where(), {0, 5, 40});
  EXPECT_GT(lag, 10);  // still catching up
  rig.Run(3, 1.0f / 60);
  EXPECT_NEAR(glm::distance(rig.Where(), {0, 5, 40}), 0, 1e-3f);
  const glm::vec3 toTarget = glm::normalize(glm::vec3(0, 0, 50) - rig.Where());
  EXPECT_NEAR(glm::distance(rig.cam->transform().Forward(), toTarget), 0, 1e-3f);
}

TEST(FollowCamera, SameMotionAtAnyFrameRate) {
  Rig slow, fast;
  for (Rig* r : {&slow, &fast}) {
    r->Run(0.1f, 0.1f);
    r->target->GetTransform().SetPosition({20, 0, 30});
  }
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
  for (const Case& c : {Case{OffsetSpace::Target, {-10, 5, 0}}, Case{OffsetSpace::World, {0, 5, -10}}}) {
    Rig rig;
    rig.cam->offsetSpace = c.space;
    rig.target->GetTransform().SetEulerAngles({0, 90, 0});  // heading +x: behind is -x
    rig.Run(1.0f / 60, 1.0f / 60);
    EXPECT_NEAR(glm::distance(rig.Where(), c.expected), 0, 1e-4f);
  }
}

TEST(FollowCamera, RetargetingSnapsToTheNewTarget) {
  Rig rig;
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
