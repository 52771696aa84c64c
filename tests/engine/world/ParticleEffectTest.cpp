#include <gtest/gtest.h>

#include "engine/core/Engine.h"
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
