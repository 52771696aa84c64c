// Frame costs of the shipped Level 1, headless as CI runs it: one engine step
// with the level's content as shipped and copied beside the track (goal: x8 at
// most 3x the cost of x1, as inactive objects should be free and active work
// linear), and heap allocations per steady frame over a whole played level,
// with the autoplay bot and with a plain held finger (goal: none).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "bench/AllocationCounter.h"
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
constexpr float kCopyOffset = 80;  // world x between copies: far from the track and each other

// The shipped content, where "Level 1" may come with its own objects (all but
// the controllers, camera, light, UI and car) copied beside the track.
class WideSource : public eng::SceneSource {
 public:
  WideSource(eng::Content& content, int copies) : content_(content), copies_(copies) {}
  [[nodiscard]] const std::vector<std::string>& BuildList() const override { return content_.BuildList(); }
  bool BuildScene(eng::Engine& engine, const std::string& name,
                  std::vector<eng::GameObject*>& roots) override {
    if (copies_ <= 1 || name != "Level 1") return content_.BuildScene(engine, name, roots);
    nlohmann::json doc;
    std::string error;
    if (!eng::Content::ParseFile(content_.ScenePath(name), doc, error)) return false;
    nlohmann::json objects = doc["objects"];
    for (int k = 1; k < copies_; ++k)
      for (const nlohmann::json& o : doc["objects"]) {
        if (!o.contains("name")) continue;  // template instances: game controller, world, UI, car
        nlohmann::json copy = o;
        nlohmann::json pos = copy.value("position", nlohmann::json::array({0, 0, 0}));
        pos[0] = pos[0].get<float>() + kCopyOffset * float(k);
        copy["position"] = pos;
        objects.push_back(std::move(copy));
      }
    doc["objects"] = std::move(objects);
    return content_.BuildSceneJson(engine, doc, content_.ScenePath(name), roots);
  }
  eng::GameObject* BuildTemplate(eng::Engine& engine, const std::string& name) override {
    return content_.BuildTemplate(engine, name);
  }
  [[nodiscard]] std::unique_ptr<eng::Component> MakeComponent(const std::string& type) const override {
    return content_.MakeComponent(type);
  }
  void KeepSpare() override { content_.KeepSpare(); }

 private:
  eng::Content& content_;
  int copies_;
};

// The systems of a headless run, on a throw-away save folder.
struct Game {
  explicit Game(int copies) {
    eng::Log::SetEcho(false);
    game::RegisterGameTypes(registry);
    saveDir = std::filesystem::temp_directory_path() / ("carrunner-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(saveDir);
    engine.GetStore().Open((saveDir / "progress.db").string());
    engine.GetAnalytics().Configure(saveDir.string(), "", true);
    if (!content.Open(CARRUNNER_CONTENT_DIR, "car-runner")) std::abort();
    source = std::make_unique<WideSource>(content, copies);
    engine.SetSceneSource(source.get());
    engine.LoadScene("Level 1");
    engine.Step(kDt);
    if (engine.LastLoadFailed()) std::abort();
  }
  ~Game() {
    engine.Shutdown();
    std::filesystem::remove_all(saveDir);
  }
  // One frame as the bot plays it; the bot stays on the level (no next level).
  void BotFrame() {
    if (game::CurrentScreenKind() != "LevelCompletedPanel") pilot.Tick(engine);
    engine.Step(kDt);
  }

  eng::TypeRegistry registry;
  eng::Content content{registry};  // outlives the engine, as in a run
  std::filesystem::path saveDir;
  eng::NullAudioBackend audioBackend;
  eng::Engine engine;
  eng::AudioSystem audio{engine, audioBackend};
  eng::UiSystem ui{engine};
  eng::TweenService tweens{engine};
  eng::PhysicsWorld physics{engine};
  std::unique_ptr<WideSource> source;
  game::AutoPilot pilot;
};

// The timed step, out of line so an instruction count can be taken of these
// steps alone (valgrind --tool=callgrind --toggle-collect='*TimedStep*'),
// without the load and the frames before play.
[[gnu::noinline]] void TimedStep(eng::Engine& engine) { engine.Step(kDt); }

// The engine step alone while the bot drives Level 1 (the bot's own tick is
// outside the timing); arg: content copies.
void BM_EngineStepLevel1(benchmark::State& state) {
  Game g(static_cast<int>(state.range(0)));
  while (game::CurrentScreenKind() != "GamePlayPanel") g.BotFrame();
  size_t objects = 0;
  g.engine.ForEachObject([&](eng::GameObject&) { ++objects; });
  for (auto _ : state) {
    if (game::CurrentScreenKind() != "LevelCompletedPanel") g.pilot.Tick(g.engine);
    const auto t0 = std::chrono::steady_clock::now();
    TimedStep(g.engine);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_EngineStepLevel1)
    ->Arg(1)
    ->Arg(8)
    ->Iterations(1500)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Heap allocations per frame over one played Level 1, its load excepted; arg 1:
// the bot plays, arg 0: the start is pressed and the finger held (the car runs
// straight). Reports the mean and the number of frames that allocated.
void BM_SteadyFrameAllocations(benchmark::State& state) {
  const bool bot = state.range(0) != 0;
  for (auto _ : state) {
    Game g(1);
    size_t allocations = 0, allocatingFrames = 0, frames = 0;
    for (int f = 0; f < 3000; ++f) {
      const std::string screen = game::CurrentScreenKind();
      if (screen == "LevelCompletedPanel" || screen == "GameOverPanel") break;
      const size_t before = gAllocations;
      if (bot) {
        g.pilot.Tick(g.engine);
      } else if (f == 10) {
        g.engine.GetInput().QueuePointerDown({360, 500});
      }
      g.engine.Step(kDt);
      const size_t made = gAllocations - before;
      allocations += made;
      allocatingFrames += made ? 1 : 0;
      ++frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
  }
}
BENCHMARK(BM_SteadyFrameAllocations)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
