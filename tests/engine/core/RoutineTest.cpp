/*
 * Steps a real engine frame by frame and watches when coroutines and delayed calls run. The two
 * coroutines append the engine's time or frame number to a vector each time they resume, so the
 * vector's size and contents show how far they got. The tests then pause time, stop routines or
 * destroy the host in between.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "tests/engine/core/Probe.h"

namespace {

// The coroutine keeps only the pointer across its waits, so the vector must live as long as the
// routine can run.
eng::Routine Ticker(std::vector<double>* out, double wait, int times) {
  for (int i = 0; i < times; ++i) {
    co_await eng::WaitSeconds(wait);
    out->push_back(eng::Engine::Current()->GetTime().time);
  }
}

eng::Routine FrameCounter(std::vector<uint64_t>* out) {
  out->push_back(eng::Engine::Current()->GetTime().frameCount);
  co_await eng::NextFrame();
  out->push_back(eng::Engine::Current()->GetTime().frameCount);
}

struct Fixture : ::testing::Test {
  eng::Engine engine;
  // Members are initialised in order of declaration, so the engine has to stand above the host it
  // creates.
  eng::test::Probe* host = engine.CreateObject("host")->AddComponent<eng::test::Probe>();
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) engine.Step(dt);
  }
};

}  // namespace

TEST_F(Fixture, RoutineRunsAtOnceToItsFirstWaitThenEachFrame) {
  std::vector<uint64_t> frames;
  engine.Step(0.1f);
  host->StartRoutine(FrameCounter(&frames));
  EXPECT_EQ(frames, (std::vector<uint64_t>{1}));
  Frames(1);
  EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2}));
}

TEST_F(Fixture, WaitSecondsFollowsGameTimeAndFreezesAtScaleZero) {
  std::vector<double> at;
  host->StartRoutine(Ticker(&at, 0.25, 3));
  Frames(3);  // t = 0.3
  // With frames of 0.1 s, the 0.25 s wait is not over at 0.2 and ends at 0.3, the third frame.
  ASSERT_EQ(at.size(), 1u);
  engine.GetTime().timeScale = 0;
  Frames(50);
  EXPECT_EQ(at.size(), 1u);
  engine.GetTime().timeScale = 1;
  Frames(6);  // waits restart from where time stood: 0.3 + 0.25 + 0.25 < 0.9
  EXPECT_EQ(at.size(), 3u);
}

TEST_F(Fixture, RoutinesEndWithTheirHostAndWithDeactivation) {
  std::vector<double> at;
  // A hundred ticks are far more than the frames stepped here, so the routine cannot have ended by
  // itself when the count reads zero.
  host->StartRoutine(Ticker(&at, 0.05, 100));
  Frames(2);
  host->gameObject()->SetActive(false);
  EXPECT_EQ(engine.RunningRoutineCount(), 0u);
  host->gameObject()->SetActive(true);
  host->StartRoutine(Ticker(&at, 0.05, 100));
  engine.Destroy(host->gameObject());
  Frames(1);
  EXPECT_EQ(engine.RunningRoutineCount(), 0u);
  const size_t n = at.size();
  Frames(5);
  EXPECT_EQ(at.size(), n);
}

TEST_F(Fixture, StopOneOrAll) {
  std::vector<double> a, b;
  const auto ida = host->StartRoutine(Ticker(&a, 0.1, 100));
  host->StartRoutine(Ticker(&b, 0.1, 100));
  Frames(2);
  host->StopRoutine(ida);
  Frames(3);
  EXPECT_EQ(a.size(), 2u);
  EXPECT_GT(b.size(), 3u);
  host->StopAllRoutines();
  const size_t n = b.size();
  Frames(3);
  EXPECT_EQ(b.size(), n);
}

TEST_F(Fixture, DelayedCallsInGameAndUnscaledTime) {
  int scaled = 0, unscaled = 0, owned = 0;
  engine.Delay(nullptr, 0.5f, false, [&] { ++scaled; });
  engine.Delay(nullptr, 0.5f, true, [&] { ++unscaled; });
  auto* owner = engine.CreateObject("owner");
  engine.Delay(owner, 0.2f, true, [&] { ++owned; });
  engine.Destroy(owner);
  // Ten frames of 0.1 s are one unscaled second, past the 0.5 s delay, while game time does not
  // move until the scale is 1 again.
  engine.GetTime().timeScale = 0;  // paused: only unscaled calls come due
  Frames(10);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(unscaled, 1);
  EXPECT_EQ(owned, 0);  // its owner was destroyed first
  engine.GetTime().timeScale = 1;
  Frames(10);
  EXPECT_EQ(scaled, 1);
  EXPECT_EQ(unscaled, 1);  // once only
}
