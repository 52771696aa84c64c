// The frames of the shipped Levels 1-3 after their load make no heap
// allocation, with the autoplay bot and with a held finger: what a level makes
// as it plays (car swaps, paint, bursts, log lines, sounds) comes from room made
// at load. A failure names the level and frame and prints the stacks of the
// allocations (addresses: addr2line -f -C -e alloc_tests <address>...).
#include <gtest/gtest.h>

#include <string>

#include "bench/AllocationCounter.h"
#include "bench/CountingSource.h"
#include "game/core/QaCommands.h"
#include "game/runner/AutoPilot.h"
#include "tests/game/SystemsRig.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

using bench::CountingSource;

struct SteadyFrames : game::test::SystemsRig {
  SteadyFrames() : SystemsRig("alloc") {}
  ~SteadyFrames() override {
    gTraceAllocations = false;
    Teardown();  // before the source the engine points at goes
  }

  void Boot(const std::string& scene) {
    content = std::make_unique<eng::Content>(registry);
    ASSERT_TRUE(content->Open(std::string(CARRUNNER_SOURCE_DIR) + "/content", "car-runner"));
    source = std::make_unique<CountingSource>(*content);
    engine = std::make_unique<eng::Engine>();
    audio = std::make_unique<eng::AudioSystem>(*engine, audioBackend);
    ui = std::make_unique<eng::UiSystem>(*engine);
    tweens = std::make_unique<eng::TweenService>(*engine);
    physics = std::make_unique<eng::PhysicsWorld>(*engine);
    engine->GetStore().Open((dir / "progress.db").string());
    engine->GetAnalytics().Configure(dir.string(), "", true);
    engine->SetSceneSource(source.get());
    engine->LoadScene(scene);
    engine->Step(kDt);
    ASSERT_FALSE(engine->LastLoadFailed());
  }

  // One frame after drive (the bot or a finger); a steady frame that allocates
  // is a failure with its stacks on stderr.
  template <class F>
  void Frame(F&& drive) {
    const size_t loads = source->loads;
    DropTracedAllocations();
    gTraceAllocations = true;
    const size_t before = gAllocations;
    drive();
    engine->Step(kDt);
    const size_t made = gAllocations - before;
    gTraceAllocations = false;
    ++frame;
    if (source->loads != loads || made == 0) return;  // a load may allocate
    ADD_FAILURE() << made << " allocation(s) in frame " << frame << " of " << engine->ActiveSceneName()
                  << "; their stacks follow on stderr";
    PrintTracedAllocations();
  }

  std::unique_ptr<CountingSource> source;
  int frame = 0;
};

TEST_F(SteadyFrames, TheBotPlaysLevelsOneToThreeWithoutAllocating) {
  Boot("Loader");
  game::AutoPilot pilot;
  while (frame < 14000 && engine->GetStore().GetInt("Level", 1) < 4) Frame([&] { pilot.Tick(*engine); });
  EXPECT_EQ(engine->GetStore().GetInt("Level", 1), 4) << "the bot did not finish Level 3";
}

// The car runs straight on a held finger, through gates, pickups and the race.
TEST_F(SteadyFrames, AHeldFingerPlaysEachLevelWithoutAllocating) {
  for (const char* level : {"Level 1", "Level 2", "Level 3"}) {
    SCOPED_TRACE(level);
    Teardown();
    std::filesystem::remove_all(dir);  // a fresh save: the level as a first play
    frame = 0;
    Boot(level);
    for (int f = 0; f < 6000; ++f) {
      const std::string screen = game::CurrentScreenKind();
      if (screen == "LevelCompletedPanel" || screen == "GameOverPanel") break;
      Frame([&] {
        if (f == 10) engine->GetInput().QueuePointerDown({360, 500});
      });
    }
  }
}

}  // namespace
