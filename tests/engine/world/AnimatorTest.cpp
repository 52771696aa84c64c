/*
 * Plays hand-built clips on a small object tree and checks poses, events, state changes and error
 * texts after a counted number of frames. The fixture makes an inactive root with an animator;
 * each test fills in the animator's fields, activates the root, then steps the engine by 0.02 s at
 * a time. Parameters, clip ends and Play drive the state changes, and the arm's height shows how
 * far a clip has run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/world/Animator.h"

namespace eng {
namespace {

using ::testing::HasSubstr;

constexpr float kDt = 0.02f;

struct AnimatorFixture : ::testing::Test {
  Engine engine;
  // Held by pointer so that a clip keeps its address while the vector grows; tests hand that
  // address to the animator.
  std::vector<std::unique_ptr<AnimationClip>> owned;  // assets live for the run in the game
  GameObject* root = nullptr;
  GameObject* arm = nullptr;
  Animator* anim = nullptr;

  AnimatorFixture() {
    Log::SetEcho(false);
    Log::Clear();
    root = engine.CreateObject("Gate");
    root->SetActive(false);  // fields first, as the loader sets them
    arm = engine.CreateObject("Arm", engine.CreateObject("Hinge", root));
    anim = root->AddComponent<Animator>();
  }
  AnimationClip* Clip(const std::string& name, float length, bool loop) {
    owned.push_back(std::make_unique<AnimationClip>());
    AnimationClip* c = owned.back().get();
    c->SetName(name);
    c->length = length;
    c->loop = loop;
    return c;
  }
  // Arm rises 2 units over the clip's first second.
  AnimationClip* Raise(const std::string& name, bool loop) {
    AnimationClip* c = Clip(name, 1, loop);
    c->trackPaths = {"Hinge/Arm"};
    c->trackProperties = {"localPosition"};
    // The times and keys of a clip's tracks lie end to end in flat lists; the count says how many
    // belong to each track.
    c->trackKeyCounts = {2};
    c->trackTimes = {0, 1};
    c->trackKeys = {{0, 0, 0}, {0, 2, 0}};
    return c;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kDt);
  }
};

TEST_F(AnimatorFixture, ClipMovesAChildAndRaisesItsEventOnTime) {
  AnimationClip* clip = Raise("GateOpen", true);
  clip->trackPaths.push_back("#0");  // the hinge, by index
  clip->trackProperties.push_back("localEulerAngles");
  clip->trackKeyCounts.push_back(2);
  clip->trackTimes.insert(clip->trackTimes.end(), {0, 1});
  clip->trackKeys.insert(clip->trackKeys.end(), {{0, 0, 0}, {0, 90, 0}});
  clip->eventTimes = {0.31f};
  clip->eventNames = {"PlaceNitro"};
  anim->clips = {clip};
  std::vector<uint64_t> eventFrames;
  Connection c = anim->onEvent.Subscribe([&](const std::string& name) {
    EXPECT_EQ(name, "PlaceNitro");
    eventFrames.push_back(engine.GetTime().frameCount);
  });
  root->SetActive(true);
  EXPECT_EQ(anim->CurrentState(), "GateOpen");  // a lone clip is the default state
  // Half of the one-second clip: 25 x 0.02 s = 0.5 s, so the arm is 1 of 2 units up and the hinge
  // at 45 of 90 degrees.
  Frames(25);
  EXPECT_NEAR(arm->GetTransform().LocalPosition().y, 1, 1e-3f);
  EXPECT_NEAR(arm->Parent()->GetTransform().LocalEulerAngles().y, 45, 1e-2f);
  Frames(100);
  // 0.31 s is crossed in frame 16 (0.30 -> 0.32), then once per loop.
  EXPECT_EQ(eventFrames, (std::vector<uint64_t>{16, 66, 116}));
}

TEST_F(AnimatorFixture, BoolParametersSwitchStates) {
  anim->states = {"Idle", "Run"};
  // Clips pair with states by position; Idle has none and moves nothing.
  anim->clips = {nullptr, Raise("PlayerRun", true)};
  anim->defaultState = "Idle";
  anim->transitions = {"Idle -> Run when Run", "Run -> Idle when !Run"};
  root->SetActive(true);
  Frames(5);
  EXPECT_EQ(anim->CurrentState(), "Idle");
  EXPECT_EQ(arm->GetTransform().LocalPosition().y, 0);
  anim->SetBool("Run", true);
  EXPECT_TRUE(anim->GetBool("Run"));
  Frames(1);
  EXPECT_EQ(anim->CurrentState(), "Run");
  // With the switching frame these make 25, or 0.5 s: the clip already runs in the frame that
  // enters its state.
  Frames(24);
  EXPECT_NEAR(arm->GetTransform().LocalPosition().y, 1, 1e-3f);
  anim->SetBool("Run", false);  // an obstacle hit
  Frames(1);
  EXPECT_EQ(anim->CurrentState(), "Idle");
}

TEST_F(AnimatorFixture, FloatRulesAndClipEnds) {
  anim->states = {"Idle", "Hit", "Spin"};
  anim->clips = {nullptr, Clip("Hit", 0.09f, false), Raise("Spin", true)};
  // The last rule has no condition and waits for the clip to end: Hit lasts 0.09 s, so it still
  // plays after 4 frames (0.08 s).
  anim->transitions = {"* -> Spin when Speed > 0.5", "Spin -> Idle when Speed < 0.1", "Hit -> Idle"};
  root->SetActive(true);
  anim->Play("Hit");
  Frames(4);
  EXPECT_EQ(anim->CurrentState(), "Hit");
  Frames(2);
  EXPECT_EQ(anim->CurrentState(), "Idle");  // the clip played out
  anim->SetFloat("Speed", 0.7f);
  Frames(1);
  EXPECT_EQ(anim->CurrentState(), "Spin");
  // 0.3 lies between the two limits, so neither Speed rule applies.
  anim->SetFloat("Speed", 0.3f);
  Frames(3);
  EXPECT_EQ(anim->CurrentState(), "Spin");
  anim->SetFloat("Speed", 0);
  Frames(1);
  EXPECT_EQ(anim->CurrentState(), "Idle");
}

TEST_F(AnimatorFixture, PlayRestartsAndDisabledAnimatorHolds) {
  anim->clips = {Raise("CarCam", false)};
  root->SetActive(true);
  Frames(25);
  anim->Play("CarCam");  // a second car swap replays it
  // Checked with no step in between: Play puts back the first pose at once.
  EXPECT_EQ(arm->GetTransform().LocalPosition().y, 0);
  EXPECT_EQ(anim->StateTime(), 0);
  anim->SetEnabled(false);
  // These frames must not count: the 25 after them reach height 1, where 35 would reach 1.4.
  Frames(10);
  EXPECT_EQ(arm->GetTransform().LocalPosition().y, 0);
  anim->SetEnabled(true);
  Frames(25);
  EXPECT_NEAR(arm->GetTransform().LocalPosition().y, 1, 1e-3f);
  Frames(100);
  EXPECT_NEAR(arm->GetTransform().LocalPosition().y, 2, 1e-5f);  // holds the last pose
}

TEST_F(AnimatorFixture, ContentMistakesAreReportedNotFatal) {
  AnimationClip* broken = Raise("Broken", false);
  broken->trackProperties = {"position"};
  broken->eventNames = {"Orphan"};
  AnimationClip* lost = Raise("Lost", false);
  lost->trackPaths = {"Hinge/Leg"};
  anim->states = {"Idle", "Run"};
  anim->clips = {broken, lost};
  anim->defaultState = "Walk";
  // Each rule breaks in its own place: no arrow, an unknown state, a word for a number, "if" for
  // "when", and no condition after "when".
  anim->transitions = {"Idle Run", "Idle -> Nowhere", "Idle -> Run when Speed > fast", "Idle -> Run if Run",
                       "Idle -> Run when"};
  root->SetActive(true);
  anim->Play("Jump");
  Frames(3);
  std::vector<std::string> errors;
  for (const Log::Line& l : Log::Lines())
    if (l.error) errors.push_back(l.text);
  const std::vector<std::string> expected = {
      "AnimationClip \"Broken\": track 0 (\"Hinge/Arm\"): unknown property \"position\"",
      "AnimationClip \"Broken\": eventTimes and eventNames need one entry per event",
      "Animator on Gate: clip \"Lost\" moves \"Hinge/Leg\", which is not there",
      "transition \"Idle Run\"",
      "transition \"Idle -> Nowhere\": no state \"Nowhere\"",
      "transition \"Idle -> Run when Speed > fast\": expected a number",
      "transition \"Idle -> Run if Run\": expected \"when\"",
      "transition \"Idle -> Run when\"",
      "Animator on Gate: defaultState \"Walk\" is not one of its states",
      "Animator on Gate: no state \"Jump\" to play",
  };
  // The exact count also shows that three frames repeat no message; the assert keeps the loop from
  // indexing past a shorter list.
  ASSERT_EQ(errors.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_THAT(errors[i], HasSubstr(expected[i]));
  // Neither the unknown default nor the failed Play leaves the animator without a state: it is in
  // the first one listed.
  EXPECT_EQ(anim->CurrentState(), "Idle");
}

}  // namespace
}  // namespace eng
