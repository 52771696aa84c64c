// Frame cost of a crowded arcade idle level, headless: six producers full at
// 40 items, the character carrying 30 and a building that has taken 200.
// Goal: one engine step (physics, zones, routines, tweens) at most 0.5 ms, and
// no heap allocation in frames in which no item is made. Arg 0: the character
// walks into a wall; arg 1: it stands in the building handing items over;
// arg 2: it stands, empty-handed, in a producer that refills every 0.05 s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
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
#include "game/modes/arcade_idle/CollectZoneController.h"
#include "game/modes/arcade_idle/GenerateZoneController.h"
#include "game/modes/arcade_idle/IdlePlayerController.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/PanelManager.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The shipped "Level 1" with its zones swapped for the crowded set.
class CrowdedSource : public eng::SceneSource {
 public:
  explicit CrowdedSource(eng::Content& content) : content_(content) {}
  [[nodiscard]] const std::vector<std::string>& BuildList() const override { return content_.BuildList(); }
  bool BuildScene(eng::Engine& engine, const std::string& name,
                  std::vector<eng::GameObject*>& roots) override {
    if (name != "Level 1") return content_.BuildScene(engine, name, roots);
    nlohmann::json doc;
    std::string error;
    if (!eng::Content::ParseFile(content_.ScenePath(name), doc, error)) return false;
    nlohmann::json objects = nlohmann::json::array();
    for (const nlohmann::json& o : doc["objects"]) {
      const std::string t = o.value("template", "");
      if (t == "ProducerZone" || t == "ConsumerZone") continue;
      nlohmann::json copy = o;
      if (t == "Character") copy["set"]["IdlePlayerController"]["maxResourceCapacity"] = 30;
      if (t == "IdleGameController") {
        copy["set"]["ArcadeIdleGameController"]["buildingTargets"] = {"Cabin"};
        copy["set"]["ArcadeIdleGameController"]["resourceCreationTime"] = 0.05;
      }
      objects.push_back(copy);
    }
    for (int i = 0; i < 6; ++i)
      objects.push_back({{"template", "ProducerZone"},
                         {"name", "Producer " + std::to_string(i)},
                         {"position", {-6 + 4 * (i % 4), 0.03, 4 + 4 * (i / 4)}},
                         {"set",
                          {{"CollectZoneController",
                            {{"resourceData", i % 2 ? "Stone" : "Wood"}, {"totalCapacity", 40}}}}}});
    objects.push_back(
        {{"template", "ConsumerZone"},
         {"name", "Cabin"},
         {"position", {0, 0.03, -6}},
         {"set", {{"GenerateZoneController", {{"neededResources", {"Wood"}}, {"needs", {1000}}}}}}});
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
};

struct Game {
  Game() {
    eng::Log::SetEcho(false);
    game::RegisterGameTypes(registry);
    saveDir = std::filesystem::temp_directory_path() / ("carrunner-idle-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(saveDir);
    engine.GetStore().Open((saveDir / "progress.db").string());
    engine.GetAnalytics().Configure(saveDir.string(), "", true);
    if (!content.Open(CARRUNNER_CONTENT_DIR, "arcade-idle")) std::abort();
    source = std::make_unique<CrowdedSource>(content);
    engine.SetSceneSource(source.get());
    engine.LoadScene("Level 1");
    engine.Step(kDt);
    if (engine.LastLoadFailed()) std::abort();
  }
  ~Game() {
    engine.Shutdown();
    std::filesystem::remove_all(saveDir);
  }
  void Seconds(float s) {
    for (int i = 0; i < int(s * 60); ++i) engine.Step(kDt);
  }
  template <class T>
  T* Find(const std::string& path) {
    eng::GameObject* go = engine.Find(path);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // The crowded state: producers full, 30 carried (or none), 200 delivered, all settled.
  void Fill(bool carry) {
    game::PanelManager::ShowPanel<game::GamePlayPanel>(false, true);
    auto* player = Find<game::IdlePlayerController>("Player");
    auto* cabin = Find<game::GenerateZoneController>("Cabin");
    auto* wood = content.GetAsset<game::ArcadeIdleResources>("Wood");
    if (!player || !cabin || !wood) std::abort();
    for (int i = 0; i < 200; ++i) {
      player->GetResource(engine.Instantiate("Log", glm::vec3(0)), wood);
      player->RequestResource(cabin);
    }
    for (int i = 0; i < (carry ? 30 : 0); ++i)
      player->GetResource(engine.Instantiate("Log", glm::vec3(0)), wood);
    Seconds(4);
    for (int i = 0; i < 6; ++i)
      if (engine.Find("Producer " + std::to_string(i) + "/Items")->ChildCount() != 40) std::abort();
  }

  eng::TypeRegistry registry;
  eng::Content content{registry};
  std::filesystem::path saveDir;
  eng::NullAudioBackend audioBackend;
  eng::Engine engine;
  eng::AudioSystem audio{engine, audioBackend};
  eng::UiSystem ui{engine};
  eng::TweenService tweens{engine};
  eng::PhysicsWorld physics{engine};
  std::unique_ptr<CrowdedSource> source;
};

// Items under the producers' item parents: a frame that changes it made one.
size_t ProducerItems(eng::Engine& engine) {
  size_t n = 0;
  for (int i = 0; i < 6; ++i) n += engine.Find("Producer " + std::to_string(i) + "/Items")->ChildCount();
  return n;
}

void BM_IdleCrowdedFrame(benchmark::State& state) {
  Game g;
  const int mode = int(state.range(0));
  g.Fill(mode != 2);
  if (mode == 1) {
    g.engine.Find("Player")->GetTransform().SetPosition({0, 0, -6});
  } else if (mode == 2) {
    // Standing in a producer that refills as fast as it is emptied.
    g.engine.Find("Player")->GetTransform().SetPosition(
        g.engine.Find("Producer 0")->GetTransform().Position());
  } else {
    // Full deflection to the right, held: the east wall stops the walk.
    auto* panel = game::PanelManager::GetPanel<game::GamePlayPanel>();
    const glm::vec2 centre = *eng::UiSystem::ScreenCentreOf(panel->idleJoystick->gameObject());
    g.engine.GetInput().QueuePointerDown(centre);
    g.engine.Step(kDt);
    g.engine.GetInput().QueuePointerMove(centre + glm::vec2(400, 0));
  }
  // Past the ring (1.5 s) and the first hand-over: the routine is running.
  g.Seconds(2);
  size_t allocs = 0, makingFrames = 0, strayAllocs = 0;
  double slowest = 0;  // the goal is per frame, so the worst one counts
  for (auto _ : state) {
    const size_t items = ProducerItems(g.engine), before = gAllocations;
    const auto t0 = std::chrono::steady_clock::now();
    g.engine.Step(kDt);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(seconds);
    slowest = std::max(slowest, seconds);
    const size_t made = gAllocations - before;
    allocs += made;
    if (ProducerItems(g.engine) > items)
      ++makingFrames;
    else
      strayAllocs += made;
  }
  auto* player = g.Find<game::IdlePlayerController>("Player");
  state.counters["allocs"] = static_cast<double>(allocs);
  // Allocations in frames in which no item was made: the goal is none.
  state.counters["stray_allocs"] = static_cast<double>(strayAllocs);
  state.counters["making_frames"] = static_cast<double>(makingFrames);
  state.counters["slowest_us"] = slowest * 1e6;
  state.counters["carried"] = static_cast<double>(player->collectedResources.size());
  state.counters["delivered"] = static_cast<double>(
      g.Find<game::GenerateZoneController>("Cabin")->resourceBuildingZoneResources.size());
  state.counters["tweens"] = static_cast<double>(g.tweens.ActiveCount());
}
BENCHMARK(BM_IdleCrowdedFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(420)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
