/*
 * Drives TweenService through a real Engine: a test makes objects, starts tweens, shapes them
 * through the returned Tween handle, steps frames of a chosen length, then reads transforms,
 * component values and callback counts. A tween reads its start value when it first runs, not when
 * it is created, so setters chained after the call and changes made during a delay still count.
 * Callbacks capture test locals by reference while the service lives in the fixture, so a tween
 * must have ended or been killed before the engine steps again without those locals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenService.h"

namespace eng {
namespace {

// A component with tweenable state; it kills its held tween when destroyed,
// as game components do.
class TweenProbe : public Component {
 public:
  ENG_TYPE(TweenProbe)
  float fill = 0;
  glm::vec4 color{0.0f};
  // The getter and setter are passed to Vec4 as template arguments, while fill is passed to Float
  // as a bare member pointer, so both accessor forms get used.
  [[nodiscard]] glm::vec4 GetColor() const { return color; }
  void SetColor(glm::vec4 c) { color = c; }
  Tween held;
  // Needs no check first: killing an empty handle, a stale one, or one whose service is gone does
  // nothing.
  void OnDestroy() override { held.Kill(); }
};

// Degrees apart, the short way round, so 359.9999 and 0 count as equal.
float AngleGap(float a, float b) {
  // The remainder is in [0, 360), so the result is in [0, 180]. For 207 against -153 the
  // difference is 360, the remainder 0 and the gap 0.
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

class TweenTest : public ::testing::Test {
 protected:
  // The log is shared between tests, so it is emptied here; the bad-argument test counts errors
  // from zero and reads lines by index.
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
  }
  // The position is local, so under a parent it is in the parent's space. The reference is good
  // only as long as the object lives.
  Transform& Make(glm::vec3 position = glm::vec3(0.0f), GameObject* parent = nullptr) {
    GameObject* go = engine.CreateObject("Box", parent);
    go->GetTransform().SetLocalPosition(position);
    return go->GetTransform();
  }
  void Run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) engine.Step(dt);
  }

  // The order matters: members are destroyed in reverse, so the service goes before the engine it
  // was built on.
  Engine engine;
  TweenService tweens{engine};
};

TEST_F(TweenTest, LoopsCarryLeftoverTimeAndEndOnTheExactFrame) {
  struct Case {
    LoopType type;
    int loops;
    float duration;
    float dt;
    float xAtFrame4;
    // Total loop time over frame time, rounded up: two 1 s loops at 0.3 s a frame take 6.67
    // frames, so completion falls on frame 7.
    int completionFrame;
    float finalX;
  };
  // At 0.2 s into loop 2, Restart reads 0.2, Yoyo is on its way back at 0.8, and Incremental adds
  // the finished loop for 1.2. An even number of yoyo loops ends at the start, hence the final 0.
  const Case cases[] = {
      // 1 s loops stepped by 0.3 s: the 4th frame is 0.2 s into loop 2.
      {LoopType::Restart, 3, 1.0f, 0.3f, 0.2f, 10, 1.0f},
      {LoopType::Yoyo, 3, 1.0f, 0.3f, 0.8f, 10, 1.0f},
      {LoopType::Yoyo, 2, 1.0f, 0.3f, 0.8f, 7, 0.0f},
      {LoopType::Incremental, 3, 1.0f, 0.3f, 1.2f, 10, 3.0f},
      // Three 0.1f frames sum to a hair under 0.3f: still one loop each.
      {LoopType::Restart, 3, 0.3f, 0.1f, 1.0f / 3.0f, 9, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << int(c.type) << " loops " << c.loops << " dt " << c.dt);
    Transform& tr = Make();
    // Records frame numbers rather than a flag, so a second completion or one on the wrong frame
    // fails the comparison.
    std::vector<int> completedAt;
    int frame = 0;
    tweens.MoveX(tr, 1.0f, c.duration).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
      completedAt.push_back(frame);
    });
    // Uses the outer variable, which the callback reads by reference. Running to frame 12 goes
    // past the latest completion, so a repeat would be caught.
    for (frame = 1; frame <= 12; ++frame) {
      engine.Step(c.dt);
      if (frame == 4) {
        EXPECT_NEAR(tr.Position().x, c.xAtFrame4, 1e-4f);
      }
    }
    EXPECT_EQ(completedAt, std::vector<int>{c.completionFrame});
    EXPECT_NEAR(tr.Position().x, c.finalX, 1e-5f);
    EXPECT_FALSE(tweens.IsTweening(tr));
  }
}

TEST_F(TweenTest, EndlessLoopsRunOnWithoutCompleting) {
  Transform& bouncer = Make();
  Transform& wheel = Make();
  bool completed = false;
  Tween bounce =
      tweens.MoveY(bouncer, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
        completed = true;
      });
  // The tire: a relative turn repeated endlessly, each loop adding to the last.
  tweens.LocalRotate(wheel, glm::vec3(0, 90, 0), 1.0f)
      .SetRelative()
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);

  Run(23, 0.1f);  // 2.3 s: the third loop, going up
  EXPECT_NEAR(bouncer.Position().y, 0.3f, 1e-4f);
  // 2.3 loops of 90 degrees make 207. At 5.3 s the total is 477, which reads as 117 after a full
  // turn.
  EXPECT_LT(AngleGap(wheel.LocalEulerAngles().y, 207.0f), 1e-2f);
  Run(30, 0.1f);  // 5.3 s: the sixth loop, coming back; past a full turn
  EXPECT_NEAR(bouncer.Position().y, 0.7f, 1e-4f);
  EXPECT_LT(AngleGap(wheel.LocalEulerAngles().y, 117.0f), 1e-2f);
  // With endless loops the completion callback must stay silent however many loops have ended, and
  // the handle stays active until killed.
  EXPECT_FALSE(completed);
  EXPECT_TRUE(bounce.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 2u);
}

TEST_F(TweenTest, StepCompleteMarksEveryLoopEndBeforeTheCompletion) {
  struct Case {
    const char* name;
    int loops;
    float duration;
    std::vector<float> frames;
    std::string expected;  // per frame: an 's' per loop ended, 'c' on completion, then '|'
  };
  // In the second case the frames reach 0.25 s, 1.25 s and 1.75 s. The long one crosses the loop
  // ends at 0.5 and 1.0, giving "ss", and the last crosses 1.5, giving "sc". An endless tween with
  // no length ends one loop a frame, as it would otherwise never leave the frame.
  const Case cases[] = {
      {"three loops", 3, 0.5f, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, "|s||s||sc||"},
      {"one long frame ends two", 3, 0.5f, {0.25f, 1.0f, 0.5f}, "|ss|sc|"},
      {"one long frame ends all", 2, 0.5f, {5.0f, 0.5f}, "ssc||"},
      {"a single loop", 1, 0.5f, {0.5f, 0.5f}, "sc||"},
      {"endless", -1, 0.5f, {0.5f, 0.25f, 0.25f, 1.0f}, "s||s|ss|"},
      {"no length, finite", 2, 0.0f, {0.1f, 0.1f}, "ssc||"},
      {"no length, endless", -1, 0.0f, {0.1f, 0.1f}, "s|s|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& tr = Make();
    std::string log;
    tweens.MoveX(tr, 1.0f, c.duration)
        .SetLoops(c.loops, LoopType::Yoyo)
        .OnStepComplete([&] { log += 's'; })
        .OnComplete([&] { log += 'c'; });
    for (float dt : c.frames) {
      engine.Step(dt);
      // The bar goes in after the step, so letters before it belong to that frame.
      log += '|';
    }
    EXPECT_EQ(log, c.expected);
    tweens.KillAll(tr);  // the endless ones would outlive the log
  }

  // Killing from the step callback stops the tween: no completion, no more steps.
  Transform& tr = Make();
  int steps = 0, completions = 0;
  // Declared before the tween is built, because the step callback captures it by reference and
  // kills through it once it has been assigned.
  Tween quitter;
  quitter = tweens.MoveX(tr, 1.0f, 0.5f)
                .SetLoops(3)
                .OnStepComplete([&] {
                  ++steps;
                  quitter.Kill();
                })
                .OnComplete([&] { ++completions; });
  // Four frames would cover the whole three loops, so a tween that went on after the kill would
  // show extra steps or a completion.
  Run(4, 0.5f);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(quitter.IsActive());
}

TEST_F(TweenTest, RotationsFollowTheirMode) {
  struct Case {
    const char* name;
    RotateMode mode;
    bool relative;
    float startYaw;
    float target;
    float at;  // seconds into the 1 s linear turn
    float expectedYaw;
  };
  // Fast turns 350 to 10 as +20, so halfway is 360, or 0; it turns 0 to 270 as -90, so halfway is
  // -45, or 315. The 720 cases keep their full length: 0.375 of it is 270.
  const Case cases[] = {
      {"fast takes the short way through 0", RotateMode::Fast, false, 350, 10, 0.5f, 0},
      {"fast goes backwards to 270", RotateMode::Fast, false, 0, 270, 0.5f, 315},
      {"beyond 360 goes all the way", RotateMode::FastBeyond360, false, 0, 720, 0.375f, 270},
      {"relative spins as far as asked", RotateMode::Fast, true, 0, 720, 0.375f, 270},
      {"relative from a start", RotateMode::Fast, true, 30, -60, 1.0f, 330},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& tr = Make();
    tr.SetLocalEulerAngles(glm::vec3(0, c.startYaw, 0));
    tweens.LocalRotate(tr, glm::vec3(0, c.target, 0), 1.0f, c.mode)
        .SetRelative(c.relative)
        .SetEase(Ease::Linear);
    // Steps of 0.125 s are exact in binary, so the time adds up without drift: 0.375 s is exactly
    // 3 frames.
    Run(static_cast<int>(std::lround(c.at / 0.125f)), 0.125f);
    EXPECT_LT(AngleGap(tr.LocalEulerAngles().y, c.expectedYaw), 1e-2f) << tr.LocalEulerAngles().y;
  }
}

TEST_F(TweenTest, EachKindLandsOnItsEndInItsOwnSpace) {
  // Under a moved, turned and scaled parent, so world and local differ.
  GameObject* parent = engine.CreateObject("Parent");
  // With an offset, a quarter turn and a doubled scale, a value written in the wrong space lands
  // visibly elsewhere.
  parent->GetTransform().SetLocalPosition({10, 0, 0});
  parent->GetTransform().SetLocalEulerAngles({0, 90, 0});
  parent->GetTransform().SetLocalScale(glm::vec3(2.0f));
  struct Case {
    const char* name;
    // Takes the service and transform as arguments, so one case can start several tweens on the
    // same object.
    std::function<void(TweenService&, Transform&)> start;
    std::function<void(Transform&)> check;
  };
  auto near3 = [](glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
  };
  const Case cases[] = {
      {"world move",
       [](TweenService& s, Transform& t) {
         s.Move(t, {1, 2, 3}, 0.5f);
       },
       [&](Transform& t) {
         near3(t.Position(), {1, 2, 3});
       }},
      {"local move",
       [](TweenService& s, Transform& t) {
         s.LocalMove(t, {1, 2, 3}, 0.5f);
       },
       [&](Transform& t) {
         near3(t.LocalPosition(), {1, 2, 3});
       }},
      {"world x only",
       [](TweenService& s, Transform& t) {
         // The parent's quarter turn makes world x and z map onto the other local axis, so each
         // tween has to keep the other's world coordinate as it finds it.
         s.MoveX(t, 4, 0.5f);
         s.MoveZ(t, -4, 0.5f);  // both axes arrive: neither writes the other
       },
       [&](Transform& t) {
         // World y was never tweened: local y 1 under the parent's scale of 2 gives 2.
         near3(t.Position(), {4, 2, -4});
       }},
      {"local y only", [](TweenService& s, Transform& t) { s.LocalMoveY(t, 5, 0.5f); },
       [&](Transform& t) {
         near3(t.LocalPosition(), {1, 5, 1});
       }},
      {"world rotation",
       [](TweenService& s, Transform& t) {
         s.Rotate(t, {0, 180, 0}, 0.5f);
       },
       [&](Transform& t) {
         EXPECT_LT(AngleGap(t.EulerAngles().y, 180), 1e-2f);
         // World yaw 180 less the parent's 90 leaves 90 locally.
         EXPECT_LT(AngleGap(t.LocalEulerAngles().y, 90), 1e-2f);
       }},
      {"local rotation",
       [](TweenService& s, Transform& t) {
         s.LocalRotate(t, {0, 180, 0}, 0.5f);
       },
       [&](Transform& t) { EXPECT_LT(AngleGap(t.LocalEulerAngles().y, 180), 1e-2f); }},
      {"uniform scale", [](TweenService& s, Transform& t) { s.Scale(t, 3.0f, 0.5f); },
       [&](Transform& t) { near3(t.LocalScale(), glm::vec3(3)); }},
      {"x scale", [](TweenService& s, Transform& t) { s.ScaleX(t, 2.55f, 0.5f); },
       [&](Transform& t) {
         near3(t.LocalScale(), {2.55f, 1, 1});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& tr = Make({1, 1, 1}, parent);
    c.start(tweens, tr);
    // Half a second is 30 of these frames; one more keeps rounding in 1/60 from leaving a tween
    // unfinished.
    Run(31, 1.0f / 60.0f);
    EXPECT_FALSE(tweens.IsTweening(tr));
    c.check(tr);
  }
}

TEST_F(TweenTest, RelativeAndSpeedBasedEndsAreMeasuredFromTheStart) {
  struct Case {
    const char* name;
    std::function<Tween(TweenService&, Transform&)> start;
    int framesToComplete;  // of 0.5 s
    float finalX;
  };
  // With SetSpeedBased the last number is units per second, not seconds, and the distance sets the
  // length. From x = 2, a relative -3 at 1 per second takes 3 s, which is 6 frames, and ends at
  // -1. With no distance to cover, the tween completes on its first frame.
  const Case cases[] = {
      {"relative", [](TweenService& s, Transform& t) { return s.MoveX(t, 1.5f, 1.0f).SetRelative(); }, 2,
       3.5f},
      {"speed based: 4 units at 2 per second",
       [](TweenService& s, Transform& t) { return s.MoveX(t, 6.0f, 2.0f).SetSpeedBased(); }, 4, 6.0f},
      {"relative and speed based",
       [](TweenService& s, Transform& t) { return s.MoveX(t, -3.0f, 1.0f).SetRelative().SetSpeedBased(); }, 6,
       -1.0f},
      {"already there at any speed",
       [](TweenService& s, Transform& t) { return s.MoveX(t, 2.0f, 5.0f).SetSpeedBased(); }, 1, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& tr = Make({2, 0, 0});
    // Stays 0 if the completion never comes, which matches no case.
    int completedAt = 0;
    int frame = 0;
    c.start(tweens, tr).SetEase(Ease::Linear).OnComplete([&] { completedAt = frame; });
    // Eight frames are 4 s, longer than the slowest case at 3 s.
    for (frame = 1; frame <= 8; ++frame) engine.Step(0.5f);
    EXPECT_EQ(completedAt, c.framesToComplete);
    EXPECT_NEAR(tr.Position().x, c.finalX, 1e-5f);
  }
}

TEST_F(TweenTest, SpeedBasedNumberAndZeroSpeed) {
  // The zone ring: 360 down to 0 at 90 per second takes 4 s.
  std::vector<float> values;
  bool done = false;
  tweens.To(360, 0, 90, [&](float v) { values.push_back(v); })
      .SetSpeedBased()
      .SetEase(Ease::Linear)
      .OnComplete([&] { done = true; });
  // A speed of 0 never gets there, and never divides by zero.
  Transform& stuck = Make();
  tweens.MoveX(stuck, 5, 0).SetSpeedBased();
  Run(4, 1.0f);
  // The callback first gets the value after a full frame, 270, not the starting 360. Quarters of
  // 360 are exact in float, so the values can be compared exactly.
  EXPECT_EQ(values, (std::vector<float>{270, 180, 90, 0}));
  EXPECT_TRUE(done);
  EXPECT_EQ(stuck.Position().x, 0.0f);
  // A tween that cannot arrive stays active instead of completing.
  EXPECT_TRUE(tweens.IsTweening(stuck));
}

TEST_F(TweenTest, DelayWaitsThenReadsTheStartAndHandsOnTheRest) {
  Transform& tr = Make();
  int updates = 0;
  int completedAt = 0;
  int frame = 0;
  tweens.MoveX(tr, 10, 1.0f)
      .SetDelay(0.5f)
      .SetEase(Ease::Linear)
      .OnUpdate([&] { ++updates; })
      .OnComplete([&] { completedAt = frame; });
  frame = 1;
  engine.Step(0.3f);
  // While the delay runs the tween writes nothing and calls no update.
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(tr.Position().x, 0.0f);
  tr.SetPosition({5, 0, 0});  // moved while the tween waits: it starts from here
  frame = 2;
  engine.Step(0.3f);  // 0.1 s past the delay
  // The 0.1 s left after the delay is spent on the move at once: from 5 towards 10, a tenth of the
  // way is 5.5.
  EXPECT_NEAR(tr.Position().x, 5.5f, 1e-4f);
  for (frame = 3; frame <= 6; ++frame) engine.Step(0.3f);
  EXPECT_EQ(completedAt, 5);  // 1.5 s
  // Updates come on frames 2 to 5, the completing frame included; frame 6 adds none.
  EXPECT_EQ(updates, 4);
  EXPECT_NEAR(tr.Position().x, 10.0f, 1e-5f);
}

TEST_F(TweenTest, KilledTweensStopWhereTheyAreAndNeverCallBack) {
  Transform& a = Make();
  Transform& b = Make();
  Transform& other = Make();
  TweenProbe* probe = b.Owner()->AddComponent<TweenProbe>();
  int calls = 0;
  auto count = [&] { ++calls; };
  Tween byHandle = tweens.MoveX(a, 1, 1.0f).SetEase(Ease::Linear).OnUpdate(count).OnComplete(count);
  Tween byService = tweens.MoveY(a, 1, 1.0f).OnComplete(count);
  tweens.Scale(b, 2.0f, 1.0f).OnUpdate(count).OnComplete(count);
  tweens.Float<&TweenProbe::fill>(probe, 1, 1.0f).OnComplete(count);  // target: the component
  // A number tween has no object of its own; SetOwner gives it one, so KillAll on that object can
  // find it.
  tweens.To(0, 1, 1.0f, [&](float) { ++calls; }).SetOwner(b.Owner()).OnComplete(count);
  Tween survivor = tweens.MoveX(other, 1, 1.0f);

  engine.Step(0.25f);
  EXPECT_NEAR(a.Position().x, 0.25f, 1e-5f);
  // The first step has already run some updates, so the count is cleared to see only calls after
  // the kills.
  calls = 0;
  byHandle.Kill();
  tweens.Kill(byService);
  // The fill tween is not counted, because its target is the component and not the object; it
  // takes its own KillAll below.
  EXPECT_EQ(tweens.KillAll(b.Owner()), 2u);  // the scale and the owned number
  EXPECT_EQ(tweens.KillAll(probe), 1u);
  // Null matches nothing, rather than matching tweens that have no owner.
  EXPECT_EQ(tweens.KillAll(nullptr), 0u);
  EXPECT_FALSE(byHandle.IsActive());
  EXPECT_FALSE(tweens.IsTweening(a));
  EXPECT_FALSE(tweens.IsTweening(b));
  EXPECT_EQ(tweens.ActiveCount(), 1u);

  // 2 s is past the 1 s length of the killed tweens, so a completion still pending would have
  // fired.
  Run(8, 0.25f);
  EXPECT_EQ(calls, 0);
  // A kill leaves the value where it was, with no jump to the end or back to the start.
  EXPECT_NEAR(a.Position().x, 0.25f, 1e-5f);
  EXPECT_FALSE(survivor.IsActive());
  EXPECT_NEAR(other.Position().x, 1.0f, 1e-5f);
}

TEST_F(TweenTest, StaleHandlesLeaveTheSlotsNextTweenAlone) {
  Transform& tr = Make();
  Tween old = tweens.MoveX(tr, 1, 1.0f);
  old.Kill();
  engine.Step(0.1f);                                              // frees the slot
  Tween fresh = tweens.MoveX(tr, 5, 1.0f).SetEase(Ease::Linear);  // reuses it
  old.Kill();
  // If any of these reached the new tween, its delay of 3 s or time scale of 0 would keep x from
  // arriving at 5 below.
  old.SetEase(Ease::InBack).SetDelay(3).SetTimeScale(0);
  tweens.Kill(old);
  // Equality tells the tweens apart, not just the slots they sit in.
  EXPECT_NE(old, fresh);
  EXPECT_FALSE(old.IsActive());
  ASSERT_TRUE(fresh.IsActive());
  EXPECT_EQ(fresh.TimeScale(), 1.0f);
  Run(10, 0.1f);
  EXPECT_NEAR(tr.Position().x, 5.0f, 1e-5f);

  // A default handle refers to no tween, and its setters can still be chained.
  Tween none;
  none.Kill();
  EXPECT_FALSE(none.SetEase(Ease::Linear).IsActive());
}

TEST_F(TweenTest, TweensOfDestroyedObjectsStopSilently) {
  GameObject* go = engine.CreateObject("Doomed");
  Transform& child = Make({}, go);
  TweenProbe* probe = go->AddComponent<TweenProbe>();
  Transform& bystander = Make();
  int calls = 0;
  auto count = [&] { ++calls; };
  // Four ties to the doomed object are covered: its own transform, a child's transform, a
  // component as target, and a component as owner of a plain number.
  tweens.Move(go->GetTransform(), {5, 0, 0}, 1.0f).OnUpdate(count).OnComplete(count);
  tweens.LocalMove(child, {0, 5, 0}, 1.0f).OnUpdate(count).OnComplete(count);
  tweens.Vec4<&TweenProbe::GetColor, &TweenProbe::SetColor>(probe, glm::vec4(1), 1.0f).OnComplete(count);
  // The callback writes through the probe pointer, so it must not run once the probe has been
  // destroyed.
  tweens.To(0, 1, 1.0f, [&](float) { probe->fill += 1; }).SetOwner(probe).OnComplete(count);
  // The object of another tween's completion: destroyed from a callback.
  tweens.MoveX(bystander, 1, 0.1f).OnComplete([&] { engine.Destroy(go); });

  Run(10, 0.05f);  // the destroy lands at the end of frame 2
  // Only 0.5 s has passed, so the 1 s tweens cannot have finished by themselves; the destruction
  // is what ended them.
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  calls = 0;
  // Carries time well past 1 s, when a forgotten tween would have completed.
  Run(30, 0.05f);
  EXPECT_EQ(calls, 0);
  EXPECT_NEAR(bystander.Position().x, 1.0f, 1e-5f);
}

TEST_F(TweenTest, OwnersOutsideTheEngineAndNewParentsAreNoticed) {
  // Owners this engine does not destroy: a loose component and one of another
  // engine. Their deaths leave this engine's objects as they were.
  auto loose = std::make_unique<TweenProbe>();
  Engine other;
  GameObject* elsewhere = other.CreateObject("Elsewhere");
  TweenProbe* foreign = elsewhere->AddComponent<TweenProbe>();
  int calls = 0;
  tweens.To(0, 1, 1.0f, [&](float) { ++calls; }).SetOwner(loose.get());
  tweens.To(0, 1, 1.0f, [&](float) { ++calls; }).SetOwner(foreign);
  Run(2, 0.1f);
  // Two tweens, one call each a frame, over two frames.
  EXPECT_EQ(calls, 4);
  loose.reset();
  other.Destroy(elsewhere);
  // Destroy takes effect at the end of a step, so the other engine has to step before its
  // component is gone.
  other.Step(0.1f);
  calls = 0;
  Run(2, 0.1f);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(tweens.ActiveCount(), 0u);

  // A root mover put under a moved parent mid-tween keeps to its world path.
  Transform& mover = Make();
  Transform& parent = Make({10, 0, 0});
  tweens.Move(mover, {4, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Run(5, 0.1f);
  mover.Owner()->SetParent(parent.Owner());
  Run(2, 0.1f);
  // 0.7 s at 4 units per second is 2.8 in the world, and 2.8 - 10 = -7.2 under the new parent.
  EXPECT_NEAR(mover.Position().x, 2.8f, 1e-4f);
  EXPECT_NEAR(mover.LocalPosition().x, -7.2f, 1e-4f);
}

TEST_F(TweenTest, HandlesOutliveTheServiceHarmlessly) {
  // A component killing its tween while the engine tears down, after the
  // service (declared later) is already gone.
  auto engine2 = std::make_unique<Engine>();
  auto service = std::make_unique<TweenService>(*engine2);
  GameObject* go = engine2->CreateObject("Holder");
  TweenProbe* probe = go->AddComponent<TweenProbe>();
  probe->held = service->Scale(go->GetTransform(), 2.0f, 1.0f);
  Tween copy = probe->held;
  // The newest service is the current one; when it is destroyed, the fixture's takes over again.
  EXPECT_EQ(TweenService::Current(), service.get());
  service.reset();
  EXPECT_EQ(TweenService::Current(), &tweens);
  EXPECT_FALSE(copy.IsActive());
  // The chain has to work on a handle whose service no longer exists, so each call must notice
  // that before touching any tween.
  copy.SetEase(Ease::Linear).Kill();
  engine2.reset();  // runs the probe's OnDestroy
}

TEST_F(TweenTest, UnscaledTweensRunWhileTimeIsStoppedAndTimeScalesMultiply) {
  Transform& scaled = Make();
  Transform& unscaled = Make();
  Transform& doubled = Make();
  Transform& ball = Make();
  tweens.MoveX(scaled, 1, 1.0f).SetEase(Ease::Linear);
  // SetUpdate(true) makes the tween run on unscaled time, so the engine's time scale of 0 does not
  // hold it.
  tweens.MoveX(unscaled, 1, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
  tweens.MoveX(doubled, 1, 1.0f).SetEase(Ease::Linear).SetUpdate(true).SetTimeScale(2);
  Tween bounce = tweens.MoveX(ball, 1, 1.0f).SetEase(Ease::Linear).SetTimeScale(2);

  engine.GetTime().timeScale = 0;  // the pause screen
  Run(2, 0.25f);
  EXPECT_EQ(scaled.Position().x, 0.0f);
  // The engine's scale and the tween's own multiply, so 0 times 2 still stands still.
  EXPECT_EQ(ball.Position().x, 0.0f);
  EXPECT_NEAR(unscaled.Position().x, 0.5f, 1e-5f);
  // Two frames of 0.25 s at double speed make the full 1 s.
  EXPECT_NEAR(doubled.Position().x, 1.0f, 1e-5f);

  engine.GetTime().timeScale = 1;
  engine.Step(0.25f);
  EXPECT_NEAR(scaled.Position().x, 0.25f, 1e-5f);
  EXPECT_NEAR(ball.Position().x, 0.5f, 1e-5f);
  bounce.SetTimeScale(1);  // changed while it runs
  engine.Step(0.25f);
  // The new scale applies only to time from here on: 0.5 so far plus 0.25 at normal speed.
  // Rescaling the time already spent would make the value jump.
  EXPECT_NEAR(ball.Position().x, 0.75f, 1e-5f);
  EXPECT_EQ(bounce.TimeScale(), 1.0f);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweens) {
  Transform& tr = Make();
  Transform& victim = Make();
  int firstCompletions = 0;
  int victimCalls = 0;
  Tween second;
  Tween first = tweens.Scale(tr, 1.1f, 0.1f);
  first.OnComplete([&] {
    ++firstCompletions;
    first.Kill();  // killing a finished tween from its own completion
    // Starts a tween on the same transform in the middle of the update. It waits for the next
    // frame, so the scale still reads 1.1 after this step.
    second = tweens.Scale(tr, 1.0f, 0.1f).SetEase(Ease::Linear);
  });
  // A tween that kills a later one from its update, then itself.
  Tween killer = tweens.To(0, 1, 1.0f, [](float) {});
  Tween victimTween =
      tweens.MoveX(victim, 1, 1.0f).OnUpdate([&] { ++victimCalls; }).OnComplete([&] { ++victimCalls; });
  // The killer was started first and updates first, so the victim is gone before its own turn and
  // never moves or calls back.
  killer.OnUpdate([&] {
    victimTween.Kill();
    killer.Kill();
  });
  // One that swaps its own update callback while it runs.
  int swaps = 0;
  Tween swapper = tweens.To(0, 1, 1.0f, [](float) {});
  // Replaces the callback while that callback is running. The new one takes over next frame, so
  // the count goes from 1 to 1 + 64 = 65.
  swapper.OnUpdate([&] {
    ++swaps;
    std::string big(64, 'x');  // a capture too large for the inline buffer
    swapper.OnUpdate([&swaps, big] { swaps += static_cast<int>(big.size()); });
  });

  // One that kills itself from its update on its last frame: no completion.
  int quitterCompletions = 0;
  Tween quitter = tweens.To(0, 1, 0.1f, [](float) {});
  // The update runs before the completion on the last frame, so a kill there still cancels the
  // completion.
  quitter.OnUpdate([&] { quitter.Kill(); }).OnComplete([&] { ++quitterCompletions; });

  engine.Step(0.1f);  // first completes; second waits for the next frame
  EXPECT_EQ(firstCompletions, 1);
  ASSERT_TRUE(second.IsActive());
  EXPECT_NEAR(tr.LocalScale().x, 1.1f, 1e-5f);
  EXPECT_FALSE(killer.IsActive());
  EXPECT_EQ(victimCalls, 0);
  EXPECT_EQ(swaps, 1);
  EXPECT_EQ(quitterCompletions, 0);

  engine.Step(0.05f);
  // Halfway through its 0.1 s, from 1.1 to 1.0.
  EXPECT_NEAR(tr.LocalScale().x, 1.05f, 1e-5f);
  EXPECT_EQ(swaps, 65);
  Run(3, 0.05f);
  EXPECT_EQ(firstCompletions, 1);
  EXPECT_NEAR(tr.LocalScale().x, 1.0f, 1e-5f);
  EXPECT_EQ(victimCalls, 0);
  EXPECT_NEAR(victim.Position().x, 0.0f, 1e-5f);
}

TEST_F(TweenTest, PunchesSwingOutAndComeBackToTheStart) {
  struct Case {
    // At 1 the swing goes past the start to the other side; at 0 it returns to the start without
    // crossing it.
    float elasticity;
    bool swingsPastStart;
  };
  for (const Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
    SCOPED_TRACE(c.elasticity);
    Transform& tr = Make();
    tr.SetLocalScale(glm::vec3(2.0f));
    bool done = false;
    tweens.PunchScale(tr, glm::vec3(1.0f), 0.5f, 6, c.elasticity).SetEase(Ease::Linear).OnComplete([&] {
      done = true;
    });
    float lowest = 2.0f, highest = 2.0f;
    // Half a second at 60 frames a second is 30 steps, so the punch has to finish within the loop.
    for (int i = 0; i < 30 && !done; ++i) {
      engine.Step(1.0f / 60.0f);
      lowest = std::min(lowest, tr.LocalScale().x);
      highest = std::max(highest, tr.LocalScale().x);
      EXPECT_EQ(tr.LocalScale().x, tr.LocalScale().z);
    }
    EXPECT_TRUE(done);
    // Exact equality: repeated punches must not leave a small error in the scale.
    EXPECT_EQ(tr.LocalScale(), glm::vec3(2.0f));
    EXPECT_GT(highest, 2.7f);  // most of the strength on the first swing
    // Start 2 plus strength 1: the swing never goes beyond the full punch.
    EXPECT_LE(highest, 3.0f);
    if (c.swingsPastStart) {
      EXPECT_LT(lowest, 1.6f);
    } else {
      EXPECT_GE(lowest, 2.0f);
    }
  }
}

TEST_F(TweenTest, PunchRotationAndPositionReturnToTheStart) {
  Transform& tr = Make({1, 2, 3});
  tr.SetLocalEulerAngles({0, 40, 0});
  tweens.PunchPosition(tr, {0, 0, 1}, 0.2f, 10, 1);
  tweens.PunchRotation(tr, {0, 30, 0}, 0.2f, 10, 1);
  engine.Step(0.05f);
  EXPECT_NE(tr.LocalPosition(), glm::vec3(1, 2, 3));
  // Brings the total to 0.3 s, past the 0.2 s punches, so both have settled.
  Run(5, 0.05f);
  EXPECT_EQ(tr.LocalPosition(), glm::vec3(1, 2, 3));
  EXPECT_LT(AngleGap(tr.LocalEulerAngles().y, 40), 1e-3f);
}

TEST_F(TweenTest, JumpsArcAboveTheLineAndLand) {
  struct Case {
    int jumps;
    float yAtHalf;  // start y 1, end y -1, height 2: the line is at 0 halfway
  };
  // Halfway, a single jump is at its peak, 2 above the line. Two jumps are touching down between
  // hops there, so y is on the line at 0.
  for (const Case c : {Case{1, 2.0f}, Case{2, 0.0f}}) {
    SCOPED_TRACE(c.jumps);
    Transform& tr = Make({0, 1, 0});
    tweens.Jump(tr, {4, -2, 0}, 2.0f, c.jumps, 1.0f).SetRelative().SetEase(Ease::Linear);
    Run(4, 0.125f);
    EXPECT_NEAR(tr.Position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(tr.Position().y, c.yAtHalf, 1e-4f);
    Run(4, 0.125f);
    // The relative end is (0, 1, 0) plus (4, -2, 0), reached exactly with no height left over.
    EXPECT_EQ(tr.Position(), glm::vec3(4, -1, 0));
  }
  // The ball bounces in place, cycle after cycle.
  Transform& ball = Make({0, 0, 0});
  tweens.Jump(ball, {0, 0, 0}, 2.0f, 1, 0.5f).SetEase(Ease::Linear).SetLoops(-1);
  Run(5, 0.125f);  // 0.625 s: a quarter into the second cycle
  // The arc is half a sine wave per jump: a quarter of the cycle gives 2 * sin(pi / 4), about
  // 1.41.
  EXPECT_NEAR(ball.Position().y, 2.0f * std::sin(3.14159265f / 4.0f), 1e-4f);
}

TEST_F(TweenTest, AccessorTweensDriveComponentValues) {
  GameObject* go = engine.CreateObject("Bar");
  TweenProbe* probe = go->AddComponent<TweenProbe>();
  probe->fill = 0.25f;
  probe->color = {1, 0, 0, 1};
  tweens.Float<&TweenProbe::fill>(probe, 0.75f, 1.0f).SetEase(Ease::Linear);
  tweens.Vec4<&TweenProbe::GetColor, &TweenProbe::SetColor>(probe, glm::vec4(0, 1, 0, 0), 1.0f)
      .SetEase(Ease::Linear);
  engine.Step(0.5f);
  // Halfway from 0.25 to 0.75; each colour component likewise moves halfway between its own ends.
  EXPECT_NEAR(probe->fill, 0.5f, 1e-5f);
  EXPECT_NEAR(probe->color.r, 0.5f, 1e-5f);
  EXPECT_NEAR(probe->color.g, 0.5f, 1e-5f);
  EXPECT_NEAR(probe->color.a, 0.5f, 1e-5f);
  EXPECT_TRUE(tweens.IsTweening(probe));
  EXPECT_FALSE(tweens.IsTweening(go));  // the component is the target, not its object
}

// A colour's fourth component follows every loop and speed rule the first three do.
TEST_F(TweenTest, Vec4FourthComponentKeepsLoopAndSpeedRules) {
  struct Case {
    const char* name;
    // Takes the handle by value: a copy refers to the same tween, so setters on it still shape
    // that tween.
    std::function<void(Tween)> shape;
    float startAlpha, alphaAt1_5;
  };
  // Alpha goes from 0 to 2 in 1 s and is read at 1.5 s. Incremental has one full loop and a half,
  // 2 + 1 = 3, and yoyo is halfway back at 1. At 1 unit a second alpha reaches 1.5, and the
  // relative end is 1 + 2 = 3.
  const Case cases[] = {
      {"incremental loops carry on", [](Tween t) { t.SetLoops(2, LoopType::Incremental); }, 0, 3.0f},
      {"a yoyo comes back", [](Tween t) { t.SetLoops(2, LoopType::Yoyo); }, 0, 1.0f},
      {"speed measures all four", [](Tween t) { t.SetSpeedBased(); }, 0, 1.5f},  // 2 units at 1 a second
      {"relative ends add to the start", [](Tween t) { t.SetRelative(); }, 1, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TweenProbe* probe = engine.CreateObject("Tint")->AddComponent<TweenProbe>();
    probe->color = {0, 0, 0, 0};
    c.shape(tweens.Vec4<&TweenProbe::GetColor, &TweenProbe::SetColor>(probe, glm::vec4(0, 0, 0, 2), 1.0f)
                .SetEase(Ease::Linear));
    probe->color.a = c.startAlpha;  // read when it starts
    Run(3, 0.5f);
    EXPECT_NEAR(probe->color.a, c.alphaAt1_5, 1e-5f);
    EXPECT_EQ(probe->color.r, 0.0f);
  }
}

TEST_F(TweenTest, BadArgumentsAreReportedOrReadSensibly) {
  GameObject* go = engine.CreateObject("Bar");
  TweenProbe* probe = go->AddComponent<TweenProbe>();
  // Missing accessors start no tween: the call logs one error and returns an inactive handle.
  EXPECT_FALSE(tweens.Float(nullptr, nullptr, nullptr, 1, 1).IsActive());
  EXPECT_FALSE(tweens.Vec4(probe, nullptr, nullptr, glm::vec4(1), 1).IsActive());
  Transform& tr = Make();
  // 200 is no known curve, so the call logs an error and leaves the earlier Linear in place.
  Tween odd = tweens.MoveX(tr, 1, 1.0f).SetEase(Ease::Linear).SetEase(static_cast<Ease>(200));
  // An assert, because the lines below index into the log.
  ASSERT_EQ(Log::ErrorCount(), 3);
  EXPECT_NE(Log::Lines()[0].text.find("Float tween"), std::string::npos);
  EXPECT_NE(Log::Lines()[1].text.find("Vec4 tween"), std::string::npos);
  EXPECT_NE(Log::Lines()[2].text.find("SetEase"), std::string::npos);

  Transform& instant = Make();
  Transform& once = Make();
  Transform& frozen = Make();
  int instantDone = 0, onceDone = 0;
  tweens.MoveX(instant, 3, -1.0f).OnComplete([&] { ++instantDone; });  // no length: ends at once
  // Zero loops is read as a single play, not as none and not as endless.
  tweens.MoveX(once, 3, 0.5f).SetLoops(0).OnComplete([&] { ++onceDone; });
  // A negative time scale holds the tween still instead of running it backwards.
  tweens.MoveX(frozen, 3, 0.5f).SetTimeScale(-2);
  engine.Step(0.25f);
  EXPECT_NEAR(tr.Position().x, 0.25f, 1e-5f);  // still linear
  EXPECT_EQ(instantDone, 1);
  EXPECT_EQ(instant.Position().x, 3.0f);
  engine.Step(0.25f);
  EXPECT_EQ(onceDone, 1);
  EXPECT_EQ(frozen.Position().x, 0.0f);
  EXPECT_TRUE(odd.IsActive());
}

TEST_F(TweenTest, PoolGrowsWhenExhaustedAndReusesSlots) {
  TweenService small(engine, 1);
  // Read back rather than taken to be the requested 1, so the test does not depend on how the pool
  // rounds its size.
  const size_t capacity = small.Capacity();
  Transform& tr = Make();
  int completions = 0;
  std::vector<Tween> handles;
  for (size_t i = 0; i < capacity + 10; ++i)
    handles.push_back(
        small.To(0, 1, 0.5f, [](float) {}).SetOwner(tr.Owner()).OnComplete([&] { ++completions; }));
  EXPECT_GT(small.Capacity(), capacity);
  EXPECT_EQ(small.ActiveCount(), capacity + 10);
  // Handles given out before the pool grew must still find their tweens afterwards.
  for (const Tween& h : handles) EXPECT_TRUE(h.IsActive());
  Run(2, 0.25f);
  EXPECT_EQ(completions, static_cast<int>(capacity + 10));
  EXPECT_EQ(small.ActiveCount(), 0u);

  // Freed slots come back before the pool grows again.
  const size_t grown = small.Capacity();
  // Fills exactly the grown capacity, so a single slot not given back would force another growth.
  for (size_t i = 0; i < grown; ++i) small.MoveX(tr, 1, 1.0f);
  EXPECT_EQ(small.Capacity(), grown);
  EXPECT_EQ(small.KillAll(tr), grown);
}

}  // namespace
}  // namespace eng
