#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/world/Camera.h"
#include "engine/world/Light.h"

TEST(Camera, WorldToScreenAndBack) {
  eng::Engine engine;
  eng::GameObject* go = engine.CreateObject("Main Camera");
  go->SetTag("MainCamera");
  auto* cam = go->AddComponent<eng::Camera>();
  go->GetTransform().SetPosition({0, 5, -10});
  ASSERT_EQ(eng::Camera::Main(), cam);
  // Straight ahead lands mid-screen; +x lands right of centre; +y above.
  glm::vec3 p = cam->WorldToScreenPoint({0, 5, 10});
  EXPECT_NEAR(p.x, 360, 1e-2);
  EXPECT_NEAR(p.y, 640, 1e-2);
  EXPECT_NEAR(p.z, 20, 1e-3);
  EXPECT_GT(cam->WorldToScreenPoint({2, 5, 10}).x, 360);
  EXPECT_GT(cam->WorldToScreenPoint({0, 7, 10}).y, 640);
  const eng::Ray r = cam->ScreenPointToRay({600, 300});
  const glm::vec3 hit = r.origin + r.direction * 30.0f;
  const glm::vec3 back = cam->WorldToScreenPoint(hit);
  EXPECT_NEAR(back.x, 600, 0.5);
  EXPECT_NEAR(back.y, 300, 0.5);
}

// Dragged objects sit under the pointer at a fixed depth; a turned camera shows a wrong axis.
TEST(Camera, ScreenToWorldPointInvertsWorldToScreen) {
  struct Case {
    glm::vec3 position, euler;
    glm::vec2 screen;
    float depth;
  };
  const Case cases[] = {
      {{0, 5, -10}, {0, 0, 0}, {360, 640}, 20},  // centre: straight ahead
      {{0, 5, -10}, {0, 0, 0}, {10, 1270}, 7},   // a corner, near
      {{3, 20, 0}, {90, 0, 0}, {600, 200}, 15},  // looking down
      {{-4, 2, 1}, {30, 45, 10}, {100, 900}, 300},
  };
  for (const Case& c : cases) {
    eng::Engine engine;
    eng::GameObject* go = engine.CreateObject("Main Camera");
    auto* cam = go->AddComponent<eng::Camera>();
    go->GetTransform().SetPosition(c.position);
    go->GetTransform().SetEulerAngles(c.euler);
    const glm::vec3 world = cam->ScreenToWorldPoint(c.screen, c.depth);
    const glm::vec3 back = cam->WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, c.screen.x, 0.05) << c.depth;
    EXPECT_NEAR(back.y, c.screen.y, 0.05) << c.depth;
    EXPECT_NEAR(back.z, c.depth, 1e-3 * c.depth) << c.depth;
  }
}

// Without a tagged camera the main one is the first enabled camera in
// hierarchy order, kept in a list as cameras come and go; lights the same.
TEST(Camera, MainFallsBackToTheFirstEnabledCameraInTheWalk) {
  eng::Engine engine;
  eng::GameObject* holder = engine.CreateObject("Holder");
  eng::GameObject* a = engine.CreateObject("A");
  auto* ca = a->AddComponent<eng::Camera>();
  auto* la = a->AddComponent<eng::Light>();
  eng::GameObject* b = engine.CreateObject("B", holder);  // made last, first in the walk
  auto* cb = b->AddComponent<eng::Camera>();
  auto* lb = b->AddComponent<eng::Light>();
  EXPECT_EQ(eng::Camera::Main(), cb);
  EXPECT_EQ(engine.FirstListed(eng::Light::kTypeName), lb);
  cb->SetEnabled(false);
  lb->SetEnabled(false);
  EXPECT_EQ(eng::Camera::Main(), ca);
  EXPECT_EQ(engine.FirstListed(eng::Light::kTypeName), la);
  cb->SetEnabled(true);
  holder->SetActive(false);
  EXPECT_EQ(eng::Camera::Main(), ca);
  holder->SetActive(true);
  EXPECT_EQ(eng::Camera::Main(), cb);
  holder->SetParent(a);  // A, then its child Holder, then B
  EXPECT_EQ(eng::Camera::Main(), ca);
  holder->SetParent(nullptr);
  EXPECT_EQ(eng::Camera::Main(), ca);  // the holder is the last root now
  a->SetParent(holder);
  EXPECT_EQ(eng::Camera::Main(), cb);
  engine.Destroy(b);
  EXPECT_EQ(eng::Camera::Main(), ca);  // waiting to be destroyed: already out
  eng::GameObject* tagged = engine.CreateObject("Tagged");
  tagged->SetTag("MainCamera");
  auto* ct = tagged->AddComponent<eng::Camera>();
  EXPECT_EQ(eng::Camera::Main(), ct);
  engine.Step(1.0f / 60);
  engine.Destroy(holder);
  engine.Destroy(tagged);
  engine.Step(1.0f / 60);
  EXPECT_EQ(eng::Camera::Main(), nullptr);
  EXPECT_EQ(engine.FirstListed(eng::Light::kTypeName), nullptr);
}
