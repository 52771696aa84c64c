// Tween service costs: ns per running tween per frame, and heap allocations
// per frame (goals: at most 10 ns, at most twice the plain loop below at 1k,
// 10k and 100k tweens, and no allocation).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenService.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// count root objects, each with an endless yoyo position tween; durations vary
// so loops end on different frames.
void StartMovers(eng::Engine& engine, eng::TweenService& tweens, int count) {
  for (int i = 0; i < count; ++i) {
    eng::Transform& tr = engine.CreateObject("Mover")->GetTransform();
    tr.SetPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
    tweens.Move(tr, tr.Position() + glm::vec3(0, 2, 5), 0.5f + static_cast<float>(i % 7) * 0.1f)
        .SetLoops(-1, eng::LoopType::Yoyo);
  }
}

void Report(benchmark::State& state, size_t allocations, int count) {
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// The same movement without a tween service: what the work itself costs. Each
// mover's timeline in a flat array, eased and written to its transform.
void BM_PlainLoop(benchmark::State& state) {
  eng::Log::SetEcho(false);
  const int count = static_cast<int>(state.range(0));
  eng::Engine engine;
  struct Mover {
    eng::Transform* tr;
    glm::vec3 base, change;
    double elapsed, duration, inv;
    bool back;
  };
  std::vector<Mover> movers;
  for (int i = 0; i < count; ++i) {
    eng::Transform& tr = engine.CreateObject("Mover")->GetTransform();
    tr.SetPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
    const double duration = 0.5 + (i % 7) * 0.1;
    movers.push_back({&tr, tr.Position(), glm::vec3(0, 2, 5), 0, duration, 1 / duration, false});
  }
  for (auto _ : state) {
    for (Mover& m : movers) {
      m.elapsed += kDt;
      if (m.elapsed >= m.duration) {
        m.elapsed -= m.duration;
        m.back = !m.back;
      }
      const auto t = static_cast<float>(m.elapsed * m.inv);
      const float e = eng::Evaluate(eng::Ease::OutQuad, m.back ? 1 - t : t);
      m.tr->SetLocalPosition(m.base + m.change * e);
    }
    benchmark::ClobberMemory();
  }
  Report(state, 0, count);
}
BENCHMARK(BM_PlainLoop)->Arg(1000)->Arg(10000)->Arg(100000);

// The tween phase alone.
void BM_TweenStep(benchmark::State& state) {
  eng::Log::SetEcho(false);
  const int count = static_cast<int>(state.range(0));
  eng::Engine engine;
  eng::TweenService tweens(engine);
  StartMovers(engine, tweens, count);
  eng::Time& time = engine.GetTime();
  time.deltaTime = time.unscaledDeltaTime = kDt;
  tweens.TweenStep();  // every tween started
  size_t allocations = 0;
  for (auto _ : state) {
    const size_t before = gAllocations;
    tweens.TweenStep();
    allocations += gAllocations - before;
  }
  Report(state, allocations, count);
}
BENCHMARK(BM_TweenStep)->Arg(1000)->Arg(10000)->Arg(100000);

// Whole engine frames with the same tweens, to catch allocations elsewhere in
// the frame a running tween causes.
void BM_EngineFrameWithTweens(benchmark::State& state) {
  eng::Log::SetEcho(false);
  const int count = static_cast<int>(state.range(0));
  eng::Engine engine;
  eng::TweenService tweens(engine);
  StartMovers(engine, tweens, count);
  engine.Step(kDt);
  size_t allocations = 0;
  for (auto _ : state) {
    const size_t before = gAllocations;
    engine.Step(kDt);
    allocations += gAllocations - before;
  }
  Report(state, allocations, count);
}
BENCHMARK(BM_EngineFrameWithTweens)->Arg(10000);

// Short tweens made, finished and recycled every frame (a flying coin, a
// button punch): pooled, so no allocation either.
void BM_TweenChurn(benchmark::State& state) {
  eng::Log::SetEcho(false);
  eng::Engine engine;
  eng::TweenService tweens(engine);
  eng::Transform& tr = engine.CreateObject("Coin")->GetTransform();
  int completions = 0;
  auto churn = [&] {
    for (int i = 0; i < 100; ++i)
      tweens.MoveX(tr, 1.0f, 0.0f).SetEase(eng::Ease::OutBack).OnComplete([&completions] { ++completions; });
    engine.Step(kDt);
  };
  churn();
  size_t allocations = 0;
  for (auto _ : state) {
    const size_t before = gAllocations;
    churn();
    allocations += gAllocations - before;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  benchmark::DoNotOptimize(completions);
}
BENCHMARK(BM_TweenChurn);

}  // namespace

BENCHMARK_MAIN();
