// Physics costs with 2,000 colliders moving along a track: one contact step
// (goals: at most 100 us, at most 1.3x the bare sweep below over the same
// colliders, no allocation) and 1,000 ray casts of 300 units (goal:
// at most 1 ms, hits exactly as testing every collider gives). Two fields: a
// level (gates, pickups and obstacles about a unit across, one per unit of
// track) and a crowd (bigger pieces packed eight times as tight, so most of
// them overlap something), to show how the step grows with its contacts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <random>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Transform.h"

namespace {

constexpr int kColliders = 2000;
constexpr float kRayLength = 300;
constexpr int kRays = 1000;

enum Kind { kLevel, kCrowd };

// Boxes and spheres on a track 8 units wide, a quarter of the boxes turned a
// little, half of them triggers, each with its own speed along +z (wrapping at
// the end of the track).
struct Field {
  eng::Engine engine;
  eng::PhysicsWorld physics{engine};
  std::vector<eng::Transform*> movers;
  std::vector<float> speeds;
  std::vector<eng::Collider*> colliders;
  float trackLength;

  explicit Field(int kind) : trackLength(kind == kLevel ? 2000.0f : 250.0f) {
    eng::Log::SetEcho(false);
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> x(-4, 4), z(0, trackLength), yaw(-30, 30), speed(0, 15);
    std::uniform_real_distribution<float> size(0.5f, kind == kLevel ? 1.5f : 3.0f);
    for (int i = 0; i < kColliders; ++i) {
      eng::GameObject* go = engine.CreateObject("c");
      go->GetTransform().SetPosition({x(rng), 0.5f, z(rng)});
      go->GetTransform().SetEulerAngles({0, i % 4 == 0 ? yaw(rng) : 0.0f, 0});
      eng::Collider* c;
      if (i % 5 < 2) {
        auto* s = go->AddComponent<eng::SphereCollider>();
        s->radius = size(rng) * 0.5f;
        c = s;
      } else {
        auto* b = go->AddComponent<eng::BoxCollider>();
        b->size = {size(rng), size(rng), size(rng)};
        c = b;
      }
      c->isTrigger = i % 2 == 0;
      colliders.push_back(c);
      movers.push_back(&go->GetTransform());
      speeds.push_back(speed(rng));
    }
    engine.GetTime().fixedDeltaTime = 0.02f;
  }
  void Move() {
    for (size_t i = 0; i < movers.size(); ++i) {
      glm::vec3 p = movers[i]->LocalPosition();
      p.z += speeds[i] * 0.02f;
      if (p.z > trackLength) p.z -= trackLength;
      movers[i]->SetLocalPosition(p);
    }
  }
};

void BM_ContactStep(benchmark::State& state) {
  Field f(int(state.range(0)));
  for (int i = 0; i < 20; ++i) {  // warm: buffers at their working size
    f.Move();
    f.physics.FixedStep();
  }
  size_t allocations = 0, contacts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.Move();
    state.ResumeTiming();
    const size_t before = gAllocations;
    f.physics.FixedStep();
    allocations += gAllocations - before;
    contacts += f.physics.ContactCount();
  }
  state.counters["contacts"] = benchmark::Counter(double(contacts), benchmark::Counter::kAvgIterations);
  state.counters["allocs_per_step"] =
      benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ContactStep)->Arg(kLevel)->Arg(kCrowd)->Unit(benchmark::kMicrosecond);
// A fixed number of steps, for instruction counts that compare across builds
// (under callgrind the timed runs above pick their own counts).
BENCHMARK(BM_ContactStep)->Arg(kLevel)->Arg(kCrowd)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The same colliders with no world around them: each one's bounds read from
// its transform, kept in sweep order by an insertion sort (the order barely
// changes between steps), swept along the track, the other two axes compared.
// Bounds only, no exact shapes, no contact list, no callbacks: the floor a
// contact step is measured against.
struct BareSweep {
  struct Item {
    const eng::Transform* transform;
    glm::vec3 half;  // box half size; a sphere's radius on every axis
    bool sphere;
  };
  struct Key {
    float lo;
    uint32_t item;
  };
  std::vector<Item> items;
  std::vector<glm::vec3> lo, hi;
  std::vector<Key> order;

  explicit BareSweep(const Field& f) {
    for (eng::Collider* c : f.colliders) {
      if (auto* s = dynamic_cast<eng::SphereCollider*>(c))
        items.push_back({&c->transform(), glm::vec3(s->radius), true});
      else
        items.push_back({&c->transform(), static_cast<eng::BoxCollider*>(c)->size * 0.5f, false});
    }
    lo.resize(items.size());
    hi.resize(items.size());
    for (uint32_t i = 0; i < items.size(); ++i) order.push_back({0, i});
  }
  size_t Step() {
    for (size_t i = 0; i < items.size(); ++i) {
      const Item& it = items[i];
      const glm::vec3 p = it.transform->LocalPosition();
      glm::vec3 reach = it.half;
      if (!it.sphere) {
        const glm::mat3 m = glm::mat3_cast(it.transform->LocalRotation());
        reach = glm::abs(m[0]) * it.half.x + glm::abs(m[1]) * it.half.y + glm::abs(m[2]) * it.half.z;
      }
      lo[i] = p - reach;
      hi[i] = p + reach;
    }
    for (Key& k : order) k.lo = lo[k.item].z;
    for (size_t i = 1; i < order.size(); ++i) {
      const Key k = order[i];
      size_t j = i;
      for (; j > 0 && order[j - 1].lo > k.lo; --j) order[j] = order[j - 1];
      order[j] = k;
    }
    size_t pairs = 0;
    for (size_t i = 0; i < order.size(); ++i) {
      const uint32_t a = order[i].item;
      const float reach = hi[a].z;
      for (size_t j = i + 1; j < order.size() && order[j].lo <= reach; ++j) {
        const uint32_t b = order[j].item;
        pairs += lo[b].x <= hi[a].x && lo[a].x <= hi[b].x && lo[b].y <= hi[a].y && lo[a].y <= hi[b].y;
      }
    }
    return pairs;
  }
};

void BM_BareSweep(benchmark::State& state) {
  Field f(int(state.range(0)));
  BareSweep bare(f);
  for (int i = 0; i < 20; ++i) {
    f.Move();
    bare.Step();
  }
  size_t pairs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.Move();
    state.ResumeTiming();
    pairs += bare.Step();
  }
  state.counters["pairs"] = benchmark::Counter(double(pairs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BareSweep)->Arg(kLevel)->Arg(kCrowd)->Unit(benchmark::kMicrosecond);

struct RaySet {
  std::vector<glm::vec3> origins, dirs;
  explicit RaySet(float trackLength) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> x(-4, 4), z(0, trackLength), unit(-1, 1);
    for (int i = 0; i < kRays; ++i) {
      origins.push_back({x(rng), 0.5f, z(rng)});
      // Half straight down the track (the long case), half any way about.
      dirs.push_back(i % 2 ? glm::vec3(0, 0, 1) : glm::vec3(unit(rng), unit(rng) * 0.2f, unit(rng)));
    }
  }
};

// Every ray against every collider: what the world must agree with.
bool ExactHits(Field& f, const RaySet& rays) {
  for (int i = 0; i < kRays; ++i) {
    float best = std::numeric_limits<float>::infinity();
    for (eng::Collider* c : f.colliders) {
      eng::RaycastHit h;
      if (c->Raycast(rays.origins[size_t(i)], rays.dirs[size_t(i)], kRayLength, h) && h.distance < best)
        best = h.distance;
    }
    eng::RaycastHit hit;
    const bool got = f.physics.Raycast(rays.origins[size_t(i)], rays.dirs[size_t(i)], kRayLength, hit);
    if (got != (best != std::numeric_limits<float>::infinity()) || (got && hit.distance != best))
      return false;
  }
  return true;
}

int CastAll(Field& f, const RaySet& rays) {
  int hits = 0;
  for (int i = 0; i < kRays; ++i) {
    eng::RaycastHit hit;
    hits += f.physics.Raycast(rays.origins[size_t(i)], rays.dirs[size_t(i)], kRayLength, hit) ? 1 : 0;
  }
  return hits;
}

// 1,000 rays in a frame whose colliders have all moved: includes refreshing
// the shapes and rebuilding the query tree once.
void BM_Raycast1000AfterMove(benchmark::State& state) {
  Field f(int(state.range(0)));
  const RaySet rays(f.trackLength);
  f.physics.FixedStep();
  if (!ExactHits(f, rays)) state.SkipWithError("ray hits differ from testing every collider");
  int hits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.Move();
    state.ResumeTiming();
    f.physics.SyncTransforms();
    hits = CastAll(f, rays);
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_Raycast1000AfterMove)->Arg(kLevel)->Arg(kCrowd)->Unit(benchmark::kMicrosecond);

// The same rays with the tree already built (further queries in one frame).
void BM_Raycast1000(benchmark::State& state) {
  Field f(int(state.range(0)));
  const RaySet rays(f.trackLength);
  f.physics.FixedStep();
  CastAll(f, rays);
  size_t allocations = 0;
  int hits = 0;
  for (auto _ : state) {
    const size_t before = gAllocations;
    hits = CastAll(f, rays);
    allocations += gAllocations - before;
  }
  state.counters["hits"] = hits;
  state.counters["allocs"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Raycast1000)->Arg(kLevel)->Arg(kCrowd)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
