// Level loads and steady frames of the shipped Levels 1-3, headless as CI runs
// them: the time and heap allocations of the frame that loads a level (goal:
// Level 1 at most 8 ms and 10k allocations), and the allocations of every
// other frame of a played level, with the autoplay bot and with a plain held
// finger (goal: none in any frame).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/AllocationCounter.h"
#include "bench/CountingSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/core/QaCommands.h"
#include "game/runner/AutoPilot.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

using bench::CountingSource;

// The systems of a headless run, on a throw-away save folder.
struct Game {
  explicit Game(const std::string& scene) {
    eng::Log::SetEcho(false);
    game::RegisterGameTypes(registry);
    saveDir = std::filesystem::temp_directory_path() / ("carrunner-levelbench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(saveDir);
    engine.GetStore().Open((saveDir / "progress.db").string());
    engine.GetAnalytics().Configure(saveDir.string(), "", true);
    if (!content.Open(CARRUNNER_CONTENT_DIR, "car-runner")) std::abort();
    engine.SetSceneSource(&source);
    engine.LoadScene(scene);
    engine.Step(kDt);
    if (engine.LastLoadFailed()) std::abort();
  }
  ~Game() {
    engine.Shutdown();
    std::filesystem::remove_all(saveDir);
  }

  eng::TypeRegistry registry;
  eng::Content content{registry};  // outlives the engine, as in a run
  CountingSource source{content};
  std::filesystem::path saveDir;
  eng::NullAudioBackend audioBackend;
  eng::Engine engine;
  eng::AudioSystem audio{engine, audioBackend};
  eng::UiSystem ui{engine};
  eng::TweenService tweens{engine};
  eng::PhysicsWorld physics{engine};
  game::AutoPilot pilot;
};

const char* const kLevels[] = {"Level 1", "Level 2", "Level 3"};

// The frame that loads Level N again over itself, as a replay does: the old
// scene torn down, the new one built and its first frame run; arg: N.
void BM_LevelLoad(benchmark::State& state) {
  const std::string level = kLevels[state.range(0) - 1];
  Game g(level);
  size_t allocations = 0, objects = 0;
  for (auto _ : state) {
    g.engine.LoadScene(level);
    const size_t before = gAllocations;
    const auto t0 = std::chrono::steady_clock::now();
    g.engine.Step(kDt);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    allocations += gAllocations - before;
  }
  g.engine.ForEachObject([&](eng::GameObject&) { ++objects; });
  state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_LevelLoad)->DenseRange(1, 3)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// Allocations in the frames of played levels, the frames that load excepted.
struct FrameCount {
  size_t allocations = 0, allocatingFrames = 0, frames = 0, worst = 0;
  void Report(benchmark::State& state) const {
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
    state.counters["worst_frame"] = static_cast<double>(worst);
  }
};

// One frame; drive runs before it (the bot or a finger) and counts with it.
// With CARRUNNER_TRACE_ALLOCATIONS set, the stacks of the allocations of each
// steady frame go to stderr.
template <class F>
void CountedFrame(Game& g, FrameCount& count, F&& drive) {
  static const bool trace = std::getenv("CARRUNNER_TRACE_ALLOCATIONS") != nullptr;
  const size_t loads = g.source.loads;
  const size_t before = gAllocations;
  gTraceAllocations = trace;
  drive();
  g.engine.Step(kDt);
  gTraceAllocations = false;
  if (g.source.loads != loads) {  // a load frame
    DropTracedAllocations();
    return;
  }
  if (gAllocations != before) std::fprintf(stderr, "frame %zu:\n", count.frames);
  PrintTracedAllocations();
  const size_t made = gAllocations - before;
  count.allocations += made;
  count.allocatingFrames += made ? 1 : 0;
  count.worst = std::max(count.worst, made);
  ++count.frames;
}

// The bot plays from the loader through Levels 1 to 3 (about 11,500 frames).
void BM_SteadyFramesBot(benchmark::State& state) {
  for (auto _ : state) {
    Game g("Loader");
    FrameCount count;
    for (int f = 0; f < 14000 && g.engine.GetStore().GetInt("Level", 1) < 4; ++f)
      CountedFrame(g, count, [&] { g.pilot.Tick(g.engine); });
    count.Report(state);
    state.counters["level_reached"] = g.engine.GetStore().GetInt("Level", 1);
  }
}
BENCHMARK(BM_SteadyFramesBot)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each level with the start pressed and the finger held (the car runs
// straight) until it ends; arg: the level.
void BM_SteadyFramesFinger(benchmark::State& state) {
  const std::string level = kLevels[state.range(0) - 1];
  for (auto _ : state) {
    Game g(level);
    FrameCount count;
    for (int f = 0; f < 6000; ++f) {
      const std::string screen = game::CurrentScreenKind();
      if (screen == "LevelCompletedPanel" || screen == "GameOverPanel") break;
      CountedFrame(g, count, [&] {
        if (f == 10) g.engine.GetInput().QueuePointerDown({360, 500});
      });
    }
    count.Report(state);
  }
}
BENCHMARK(BM_SteadyFramesFinger)->DenseRange(1, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
