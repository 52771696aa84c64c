#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/world/ParticleEffect.h"

namespace {

struct Effect : testing::Test {
  eng::ParticleEffect* Make(bool loop) {
    eng::GameObject* go = engine.CreateObject("Sparks");
    go->GetTransform().SetPosition({1, 2, 3});
    auto* fx = go->AddComponent<eng::ParticleEffect>();
    fx->count = 10;
    fx->lifetime = 0.5f;
    fx->loop = loop;
    return fx;
  }
  void Frames(int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(1.0f / 60);
  }
  eng::Engine engine;
};

}  // namespace

TEST_F(Effect, ABurstSendsCountParticlesThatDieAfterTheirLifetime) {
  eng::ParticleEffect* fx = Make(false);
  Frames(1);
  EXPECT_FALSE(fx->IsPlaying());
  fx->Play();
  EXPECT_EQ(fx->AliveCount(), 10u);
  EXPECT_FALSE(fx->IsEmitting());
  for (const auto& p : fx->Particles()) EXPECT_EQ(p.position, glm::vec3(1, 2, 3));
  Frames(3);
  for (const auto& p : fx->Particles()) EXPECT_NE(p.position, glm::vec3(1, 2, 3));
  Frames(28);  // 31 frames: past half a second
  EXPECT_EQ(fx->AliveCount(), 0u);
  EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(Effect, ALoopKeepsEmittingUntilStoppedWithoutGrowing) {
  eng::ParticleEffect* fx = Make(true);
  Frames(1);
  fx->Play();
  Frames(120);
  EXPECT_TRUE(fx->IsEmitting());
  EXPECT_GT(fx->AliveCount(), 5u);
  EXPECT_LE(fx->Particles().size(), 10u);  // slots are reused, never more than count
  fx->Stop();
  EXPECT_TRUE(fx->IsPlaying());  // the live ones finish their flight
  Frames(31);
  EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(Effect, GameTimeDrivesTheParticles) {
  eng::ParticleEffect* fx = Make(false);
  Frames(1);
  fx->Play();
  engine.GetTime().timeScale = 0;
  Frames(60);
  EXPECT_EQ(fx->AliveCount(), 10u);
}

namespace {

// Ten particles dropped from (0, 2, 0) onto whatever the test places below.
struct Landing : testing::Test {
  eng::ParticleEffect* Drop(bool collision) {
    eng::GameObject* go = engine.CreateObject("Foam");
    go->GetTransform().SetPosition({0, 2, 0});
    // The emitter's own volume must not stop its particles.
    go->AddComponent<eng::BoxCollider>()->isTrigger = true;
    auto* fx = go->AddComponent<eng::ParticleEffect>();
    fx->count = 10;
    fx->lifetime = 3;
    fx->startSpeed = 0;
    fx->gravity = 10;
    fx->collision = collision;
    conn = fx->onParticleCollision.Subscribe([this](eng::GameObject* other, glm::vec3 point) {
      hits.push_back(other);
      points.push_back(point);
    });
    return fx;
  }
  eng::GameObject* Box(const char* name, glm::vec3 at, bool trigger) {
    eng::GameObject* go = engine.CreateObject(name);
    go->GetTransform().SetPosition(at);
    auto* box = go->AddComponent<eng::BoxCollider>();
    box->size = {10, 1, 10};
    box->isTrigger = trigger;
    return go;
  }
  void Frames(int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(1.0f / 60);
  }
  eng::Engine engine;
  eng::PhysicsWorld physics{engine};
  eng::Connection conn;
  std::vector<eng::GameObject*> hits;
  std::vector<glm::vec3> points;
};

}  // namespace

TEST_F(Landing, ParticlesThatMeetAColliderEndThereAndReportThePoint) {
  for (bool trigger : {false, true}) {
    SCOPED_TRACE(trigger);
    hits.clear();
    points.clear();
    eng::GameObject* floor = Box("Floor", {0, -0.5f, 0}, trigger);
    eng::ParticleEffect* fx = Drop(true);
    Frames(1);
    fx->Play();
    Frames(60);  // 2 units at 10 / s^2 take about 0.63 s
    ASSERT_EQ(hits.size(), 10u);
    for (size_t i = 0; i < hits.size(); ++i) {
      EXPECT_EQ(hits[i], floor);
      EXPECT_NEAR(points[i].y, 0, 1e-3f);
    }
    EXPECT_EQ(fx->AliveCount(), 0u);
    engine.Destroy(floor);
    engine.Destroy(fx->gameObject());
    Frames(1);
  }
}

TEST_F(Landing, WithoutTheSwitchParticlesFallThrough) {
  Box("Floor", {0, -0.5f, 0}, false);
  eng::ParticleEffect* fx = Drop(false);
  Frames(1);
  fx->Play();
  Frames(60);
  EXPECT_TRUE(hits.empty());
  EXPECT_EQ(fx->AliveCount(), 10u);
  EXPECT_LT(fx->Particles()[0].position.y, -1);
}

TEST_F(Landing, AHandlerMayPlayTheEffectAgain) {
  Box("Floor", {0, -0.5f, 0}, false);
  eng::ParticleEffect* fx = Drop(true);
  int replays = 0;
  eng::Connection again = fx->onParticleCollision.Subscribe([&](eng::GameObject*, glm::vec3) {
    if (replays++ < 3) fx->Play();
  });
  Frames(1);
  fx->Play();
  Frames(180);
  EXPECT_GE(hits.size(), 10u);
  EXPECT_LE(fx->Particles().size(), 10u);
}

// Looks: colours from the palette, starts inside the box, directions inside the
// cone, and a cleared effect has nothing left in the air.
TEST_F(Effect, PaletteBoxAndConeShapeTheBurstAndClearEmptiesIt) {
  eng::ParticleEffect* fx = Make(false);
  fx->count = 200;
  fx->palette = {{1, 0, 0}, {0, 0, 1}};
  fx->emitBox = {2, 0, 0};
  fx->spread = 30;
  fx->startColor = {1, 1, 1, 0.5f};
  Frames(1);
  fx->Play();
  int red = 0, blue = 0;
  float widest = 0;
  for (const auto& p : fx->Particles()) {
    red += p.color == glm::vec4(1, 0, 0, 0.5f);
    blue += p.color == glm::vec4(0, 0, 1, 0.5f);
    EXPECT_LE(std::abs(p.position.x - 1), 2 + 1e-4f);
    EXPECT_EQ(p.position.y, 2);
    widest = std::max(widest, std::abs(p.position.x - 1));
    const glm::vec3 dir = glm::normalize(p.velocity);
    EXPECT_GE(dir.y, std::cos(glm::radians(30.0f)) - 1e-4f);
  }
  EXPECT_EQ(red + blue, 200);
  EXPECT_GT(red, 50);
  EXPECT_GT(blue, 50);
  EXPECT_GT(widest, 1.5f);
  fx->Clear();
  EXPECT_FALSE(fx->IsPlaying());
}
