/*
 * Steps an engine at 60 frames a second and reads particle slots back to check bursts, loops,
 * collision reports and looks. One fixture has an engine alone; the other adds a physics world, so
 * that particles have colliders to meet, and can record the hits. The tests set an effect's
 * fields, run one frame, call Play and then count frames against the lifetime. A slot can outlast
 * the particle in it, so whether something is still flying is read from the alive count or flag,
 * not from the number of slots.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/world/ParticleEffect.h"

namespace {

struct Effect : testing::Test {
  // The emitter stands away from the origin, so a particle that ignored its position would be
  // noticed.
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
  // A frame passes before Play, and the effect must not have started by itself in it.
  Frames(1);
  EXPECT_FALSE(fx->IsPlaying());
  fx->Play();
  // Play sends the whole burst at once, before any step, so the count is full, emission is already
  // over and each particle still sits at the emitter.
  EXPECT_EQ(fx->AliveCount(), 10u);
  EXPECT_FALSE(fx->IsEmitting());
  for (size_t i = 0; i < fx->SlotCount(); ++i) EXPECT_EQ(fx->Position(i), glm::vec3(1, 2, 3));
  Frames(3);
  for (size_t i = 0; i < fx->SlotCount(); ++i) EXPECT_NE(fx->Position(i), glm::vec3(1, 2, 3));
  Frames(28);  // 31 frames: past half a second
  EXPECT_EQ(fx->AliveCount(), 0u);
  EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(Effect, ALoopKeepsEmittingUntilStoppedWithoutGrowing) {
  eng::ParticleEffect* fx = Make(true);
  Frames(1);
  fx->Play();
  // Two seconds are four lifetimes, so the loop can only go on within ten slots by reusing those
  // of dead particles.
  Frames(120);
  EXPECT_TRUE(fx->IsEmitting());
  EXPECT_GT(fx->AliveCount(), 5u);
  EXPECT_LE(fx->SlotCount(), 10u);  // slots are reused, never more than count
  fx->Stop();
  EXPECT_TRUE(fx->IsPlaying());  // the live ones finish their flight
  // 31 frames are just over the 0.5 s lifetime, enough even for a particle emitted right before
  // Stop.
  Frames(31);
  EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(Effect, GameTimeDrivesTheParticles) {
  eng::ParticleEffect* fx = Make(false);
  Frames(1);
  fx->Play();
  engine.GetTime().timeScale = 0;
  // A second of frames would outlast the 0.5 s lifetime, but with a time scale of 0 no particle
  // ages.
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
    // With no start speed the fall is gravity alone: y = 2 - 5 * t^2, which reaches 0 after about
    // 0.63 s.
    fx->startSpeed = 0;
    fx->gravity = 10;
    fx->collision = collision;
    // The connection is stored in the fixture so that it outlives this call; a second Drop in the
    // same test replaces it.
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
    // The box is 1 thick, so a centre at y -0.5 puts its top at y 0, the height the hit points are
    // checked against.
    box->size = {10, 1, 10};
    box->isTrigger = trigger;
    return go;
  }
  void Frames(int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(1.0f / 60);
  }
  eng::Engine engine;
  // Built from engine, so it has to be declared after it.
  eng::PhysicsWorld physics{engine};
  eng::Connection conn;
  // Filled together with points: index i in both lists is the same hit.
  std::vector<eng::GameObject*> hits;
  std::vector<glm::vec3> points;
};

}  // namespace

TEST_F(Landing, ParticlesThatMeetAColliderEndThereAndReportThePoint) {
  // A trigger volume must end particles just as a solid collider does.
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
    // Only 1 s of the 3 s lifetime has passed, so the particles are gone because they hit, not
    // because they aged.
    EXPECT_EQ(fx->AliveCount(), 0u);
    // The next round builds its own floor and effect at the same places, so the old pair must go
    // first or its floor could take the hits.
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
  // After a second of free fall y is near -3, while the floor's underside is at -1.
  EXPECT_LT(fx->Position(0).y, -1);
}

TEST_F(Landing, AHandlerMayPlayTheEffectAgain) {
  Box("Floor", {0, -0.5f, 0}, false);
  eng::ParticleEffect* fx = Drop(true);
  int replays = 0;
  eng::Connection again = fx->onParticleCollision.Subscribe([&](eng::GameObject*, glm::vec3) {
    // Play is called from inside the effect's own collision report, while its particles are being
    // flown. The counter allows three replays, otherwise each landing would start another burst
    // without end.
    if (replays++ < 3) fx->Play();
  });
  Frames(1);
  fx->Play();
  Frames(180);
  EXPECT_GE(hits.size(), 10u);
  EXPECT_LE(fx->SlotCount(), 10u);
}

// Looks: colours from the palette, starts inside the box, directions inside the
// cone, and a cleared effect has nothing left in the air.
TEST_F(Effect, PaletteBoxAndConeShapeTheBurstAndClearEmptiesIt) {
  eng::ParticleEffect* fx = Make(false);
  // Many particles, so that the random spread of colours and places can be checked with wide
  // margins.
  fx->count = 200;
  fx->palette = {{1, 0, 0}, {0, 0, 1}};
  fx->emitBox = {2, 0, 0};
  fx->spread = 30;
  // White with half alpha: the expected colours below take red, green and blue from the palette
  // and alpha from here.
  fx->startColor = {1, 1, 1, 0.5f};
  Frames(1);
  fx->Play();
  int red = 0, blue = 0;
  float widest = 0;
  for (size_t i = 0; i < fx->SlotCount(); ++i) {
    const eng::ParticleEffect::Particle p = fx->At(i);
    red += p.color == glm::vec4(1, 0, 0, 0.5f);
    blue += p.color == glm::vec4(0, 0, 1, 0.5f);
    // emitBox is measured from the centre to each side: with the emitter at x 1, starts lie
    // between -1 and 3, and the zero sizes keep y at 2.
    EXPECT_LE(std::abs(p.position.x - 1), 2 + 1e-4f);
    EXPECT_EQ(p.position.y, 2);
    widest = std::max(widest, std::abs(p.position.x - 1));
    const glm::vec3 dir = glm::normalize(p.velocity);
    // A direction is within 30 degrees of straight up when the y of its unit vector is at least
    // cos 30, about 0.866.
    EXPECT_GE(dir.y, std::cos(glm::radians(30.0f)) - 1e-4f);
  }
  // A full sum means that no particle had a colour outside the palette.
  EXPECT_EQ(red + blue, 200);
  EXPECT_GT(red, 50);
  EXPECT_GT(blue, 50);
  EXPECT_GT(widest, 1.5f);
  fx->Clear();
  EXPECT_FALSE(fx->IsPlaying());
}

namespace {

struct Looks {
  const char* name;
  int count;
  bool loop;
  float drag;
  float lifetime;
};

}  // namespace

// A collision effect flies particle by particle (a handler may run between
// two), the others four slots at a time: over a world with nothing to meet,
// twins of both kinds must keep the same slots with the same floats, and the
// live count must match the slots, through deaths, reuse and slot counts that
// are not a multiple of four.
TEST_F(Landing, BothFlightsGiveTheSameParticles) {
  // Counts of 10, 7 and 13 leave 2, 3 and 1 slots over after groups of four, so each possible
  // remainder is flown.
  const Looks cases[] = {
      {"burst", 10, false, 0, 0.5f},
      {"loop, odd count", 7, true, 0, 0.4f},
      {"loop with drag", 13, true, 2, 0.3f},
  };
  for (const Looks& l : cases) {
    SCOPED_TRACE(l.name);
    eng::ParticleEffect* fx[2];
    for (int k = 0; k < 2; ++k) {
      fx[k] = engine.CreateObject("Twin")->AddComponent<eng::ParticleEffect>();
      fx[k]->transform().SetPosition({0, 2, 0});
      fx[k]->count = l.count;
      fx[k]->loop = l.loop;
      fx[k]->drag = l.drag;
      fx[k]->lifetime = l.lifetime;
      fx[k]->startSpeed = 4;
      // The only setting in which the twins differ; it selects the way they are flown.
      fx[k]->collision = k == 1;
    }
    Frames(1);
    for (eng::ParticleEffect* e : fx) e->Play();
    // 50 frames are about 0.83 s, longer than each lifetime in the table, so deaths occur in each
    // case and slot reuse in the loops.
    for (int f = 0; f < 50; ++f) {
      Frames(1);
      // Fatal on a mismatch, because the loop below uses one index for both effects.
      ASSERT_EQ(fx[0]->SlotCount(), fx[1]->SlotCount()) << "frame " << f;
      size_t alive = 0;
      for (size_t i = 0; i < fx[0]->SlotCount(); ++i) {
        const eng::ParticleEffect::Particle a = fx[0]->At(i), b = fx[1]->At(i);
        ASSERT_EQ(a.alive, b.alive) << "frame " << f << " slot " << i;
        alive += a.alive;
        if (!a.alive) continue;
        // Compared exactly, not within a tolerance: a small difference in one frame would
        // otherwise go unnoticed and grow.
        ASSERT_EQ(a.position, b.position) << "frame " << f << " slot " << i;
        ASSERT_EQ(a.velocity, b.velocity) << "frame " << f << " slot " << i;
        ASSERT_EQ(a.color, b.color) << "frame " << f << " slot " << i;
      }
      ASSERT_EQ(fx[0]->AliveCount(), alive) << "frame " << f;
      ASSERT_EQ(fx[1]->AliveCount(), alive) << "frame " << f;
    }
    EXPECT_TRUE(hits.empty());
    for (eng::ParticleEffect* e : fx) engine.Destroy(e->gameObject());
    Frames(1);
  }
}
