/*
 * Drives a car through nitro, spoiler and oil gates and checks when each gate frees it, what ends
 * up on the car and how far a level rises. The single-gate tests share one path: Start builds the
 * road from settings snippets, DriveIntoGate brings the car to the entry, At moves on to a time
 * after entry, and ExpectHeldUntilTheClipEvent steps through to the release. The order matters
 * because the helper goes on from wherever At stopped. The other tests run two gates in one drive,
 * fire the gates' callbacks with no car inside, and raise the spoiler event with nobody listening.
 */
#include <gmock/gmock.h>

#include "engine/world/ParticleEffect.h"
#include "game/makeover/NitroGateController.h"
#include "game/makeover/PumpGateController.h"
#include "game/makeover/SpoilerAddController.h"
#include "game/makeover/SpoilerGateController.h"
#include "tests/game/makeover/MakeoverFixture.h"

namespace {

struct Parts : game::test::MakeoverFixture {
  // The car stays held at the pit-stop speed, its level untouched, up to the
  // frame in which the clip at `clip` passes its event at 1 s; then it is free
  // at the road speed with the level raised.
  void ExpectHeldUntilTheClipEvent(const std::string& clip, const float& level, float before, float after) {
    // The object and its animator must exist, since both are dereferenced unchecked.
    const eng::Animator& anim = *engine->Find(clip)->GetComponent<eng::Animator>();
    // The cap of 240 frames ends the loop when a gate never lets go, so that case fails at the
    // check below instead of hanging.
    for (int i = 0; i < 240 && Driver().IsHeldByGate(); ++i) {
      EXPECT_FLOAT_EQ(Follower().followSpeed, 3.2f);
      // `level` is a reference, so each pass reads the live value; a copy taken at the call would
      // never show the raise.
      EXPECT_FLOAT_EQ(level, before);
      EXPECT_LT(anim.StateTime(), 1);
      Frames(1);
      // Frames are stepped here without At, so the time since entry is counted by hand.
      ++sinceEntry;
    }
    EXPECT_FALSE(Driver().IsHeldByGate());
    // The last held frame was still below 1, so this pins the release to the very frame that
    // crosses it.
    EXPECT_GE(anim.StateTime(), 1);
    EXPECT_FLOAT_EQ(Follower().followSpeed, 12);
    EXPECT_FLOAT_EQ(level, after);
  }
};

}  // namespace

TEST_F(Parts, NitroCanisterRidesTheHookThenSitsOnTheMount) {
  Start(Nitro("Nitro", 20, R"("currentGateBuffType": "Speed", "nitroLevel": 2)"));
  EXPECT_EQ(SignText("Nitro", "#10/#0/#0"), "+2");
  ASSERT_TRUE(DriveIntoGate());
  EXPECT_TRUE(Played("Hiss"));
  EXPECT_TRUE(engine->Find("Nitro")->GetComponent<eng::Animator>()->enabled());
  // Samples at 0.38 and 0.42 bracket the moment the canister appears on the hook.
  At(0.38);
  EXPECT_EQ(engine->Find("Nitro/F0")->ChildCount(), 0u);
  At(0.42);
  ASSERT_EQ(engine->Find("Nitro/F0")->ChildCount(), 1u);  // the copy, on the hook point
  EXPECT_NEAR(engine->Find("Nitro/F0")->GetChild(0)->GetTransform().Position().y, 3, 1e-4f);
  EXPECT_FALSE(Logged("Nitro"));
  // The level starts at 2 and nitroLevel adds 2, which gives 4.
  ExpectHeldUntilTheClipEvent("Nitro", Levels().carSpeedLevel, 2, 4);
  EXPECT_TRUE(Logged("Nitro"));
  eng::GameObject* mount = Car()->Find("#1/#0");
  ASSERT_EQ(mount->ChildCount(), 1u);
  // The canister is a child of the mount from the release on, but its offset is checked only after
  // these frames, once it has had time to settle.
  Frames(16);
  EXPECT_NEAR(glm::length(mount->GetChild(0)->GetTransform().LocalPosition()), 0, 1e-4f);
  // An empty hook shows that the canister was moved to the mount, not duplicated.
  EXPECT_EQ(engine->Find("Nitro/F0")->ChildCount(), 0u);
}

TEST_F(Parts, SpoilerHangsAtTheSpawnAndIsLoweredOntoTheMount) {
  Start(Spoiler("Sp", 20, R"("currentGateBuffType": "Duration", "spoilerLevel": 2)"));
  EXPECT_EQ(SignText("Sp", "#4/#0/#0"), "+2");
  ASSERT_EQ(engine->Find("Sp/Spawn")->ChildCount(), 1u);
  EXPECT_EQ(engine->Find("Sp/Spawn")->GetChild(0)->Name(), "SpoilerB");
  EXPECT_FALSE(engine->Find("Sp/HookL")->GetComponent<eng::Animator>()->enabled());
  ASSERT_TRUE(DriveIntoGate());
  EXPECT_TRUE(engine->Find("Sp/HookL")->GetComponent<eng::Animator>()->enabled());
  EXPECT_TRUE(engine->Find("Sp/HookR")->GetComponent<eng::Animator>()->enabled());
  EXPECT_TRUE(Clips().empty());  // no sound
  // Only the left hook's clip is timed; the right one is checked just for starting and stopping.
  ExpectHeldUntilTheClipEvent("Sp/HookL", Levels().carDurationLevel, 2, 4);
  EXPECT_TRUE(Logged("Spoiler"));
  ASSERT_EQ(Car()->Find("#1/#1")->ChildCount(), 1u);
  EXPECT_EQ(Car()->Find("#1/#1")->GetChild(0)->Name(), "SpoilerB");
  EXPECT_FALSE(engine->Find("Sp/HookL")->GetComponent<eng::Animator>()->enabled());
  EXPECT_FALSE(engine->Find("Sp/HookR")->GetComponent<eng::Animator>()->enabled());
}

TEST_F(Parts, OilPumpStartsOnceCentredAndFreesTheCarOnItsEvent) {
  Start(Oil("Oil", 20, R"("currentGateBuffType": "Duration", "oilLevel": 3)"));
  ASSERT_TRUE(DriveIntoGate());
  EXPECT_TRUE(Clips().empty());
  // Just before the car is centred the pump must still be idle; two hundredths later, sound, hose
  // and clip are all running.
  At(0.23);
  EXPECT_FALSE(engine->Find("Oil")->GetComponent<eng::Animator>()->enabled());
  At(0.25);
  EXPECT_TRUE(Played("Glug"));
  EXPECT_TRUE(engine->Find("Oil/Hose")->GetComponent<eng::ParticleEffect>()->IsPlaying());
  EXPECT_TRUE(engine->Find("Oil")->GetComponent<eng::Animator>()->enabled());
  ExpectHeldUntilTheClipEvent("Oil", Levels().carDurationLevel, 2, 5);
}

// Every hook of both gates raises OnSpoilerAdd (two per gate): each gate still
// fits and buffs once, for the car it holds.
TEST_F(Parts, TwoSpoilerGatesEachBuffOnce) {
  Start(Spoiler("A", 20, R"("spoilerLevel": 1)") + ", " + Spoiler("B", 45, R"("spoilerLevel": 2)"));
  Frames(60 * 8);
  // A buffing twice would give 6 and B twice 7, so the sum of 5 shows one buff from each.
  EXPECT_FLOAT_EQ(Levels().carSpeedLevel, 2 + 1 + 2);
  EXPECT_FALSE(Driver().IsHeldByGate());
  EXPECT_FLOAT_EQ(Follower().followSpeed, 12);
  // Both spoilers on the mount, each fitted once.
  EXPECT_EQ(Car()->Find("#1/#1")->ChildCount(), 2u);
}

TEST_F(Parts, CallbacksBeforeAnyEntryChangeNothing) {
  Start(Nitro("Nitro", 60, R"("nitroLevel": 2)") + ", " + Spoiler("Sp", 75, R"("spoilerLevel": 1)") + ", " +
        Oil("Oil", 90, R"("oilLevel": 2)"));
  const float x = Car()->GetTransform().LocalPosition().x;
  // An arbitrary marker: a callback that touched the steering state would overwrite it.
  Driver().mouseStartPos = 123;
  game::SpoilerAddController::OnSpoilerAdd.Raise();
  ClipEvent("Nitro", "PlaceNitro");
  ClipEvent("Oil", "OilAdded");
  // The same handlers are called directly as well, so the guard has to sit in the handlers and not
  // in the clip event's delivery.
  engine->Find("Nitro")->GetComponent<game::NitroGateController>()->PlaceNitro();
  engine->Find("Oil")->GetComponent<game::PumpGateController>()->OilAdded();
  // One frame lets anything the callbacks started show, while the nearest gate at 60 is still far
  // ahead.
  Frames(1);
  EXPECT_FLOAT_EQ(Levels().carSpeedLevel, 2);
  EXPECT_FLOAT_EQ(Driver().mouseStartPos, 123);
  EXPECT_EQ(Car()->Find("#1/#0")->ChildCount(), 0u);
  EXPECT_EQ(Car()->Find("#1/#1")->ChildCount(), 0u);
  EXPECT_EQ(engine->Find("Sp/Spawn")->ChildCount(), 1u);
  EXPECT_FALSE(Logged("Nitro"));
  EXPECT_FALSE(Logged("Spoiler"));
  EXPECT_FLOAT_EQ(Car()->GetTransform().LocalPosition().x, x);
  EXPECT_EQ(Errors(), "");
}

TEST_F(Parts, ThrowSpolierEventIsSilentWithoutSubscribers) {
  Start("");
  eng::GameObject* hook = engine->CreateObject("Hook");
  auto* thrower = hook->AddComponent<game::SpoilerAddController>();
  // The event is static and shared by all gates, so the test first makes sure that no listener is
  // left on it.
  ASSERT_EQ(game::SpoilerAddController::OnSpoilerAdd.SubscriberCount(), 0u);
  thrower->ThrowSpolierEvent();
  int heard = 0;
  eng::Connection c = game::SpoilerAddController::OnSpoilerAdd.Subscribe([&] { ++heard; });
  thrower->ThrowSpolierEvent();
  // One and not two: the throw made before the subscription is not delivered late.
  EXPECT_EQ(heard, 1);
}
