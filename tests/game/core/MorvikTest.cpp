/*
 * Checks the static helpers of Morvik, partly on a bare engine and partly in a booted game.
 * Vibrations are read back from the list of pulses that Haptics records, and scale effects from
 * the transform of a test object. Haptics and the vibrateBool flag are static and outlive an
 * engine, so tests put them back to rest to keep their state from leaking into the next one. Time
 * is stepped by hand: 60 frames a second in the booted game, 0.1 s a frame for the scale effects.
 */
#include <gmock/gmock.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/TweenService.h"
#include "game/core/Data.h"
#include "game/core/GameController.h"
#include "game/core/Morvik.h"
#include "tests/game/GameFixture.h"

using eng::Haptics;
using eng::HapticType;
using game::Data;
using game::Morvik;
using game::VibrationState;
using game::test::GameFixture;
using Pulse = eng::Haptics::Pulse;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

TEST(MorvikVibration, EveryVibrateReadsTheSwitchThenUsesWhatTheDeviceOffers) {
  eng::Log::SetEcho(false);
  struct Case {
    const char* vibration;  // nullptr: no key saved
    const char* device;     // "typed", "mobile" (plain only) or "desktop"
    std::vector<Pulse> pulses;
  };
  // In the order of the five calls below. VibrateThreeTimes is a single Failure pulse here, and a
  // single plain pulse of 100 on a device without typed haptics.
  const std::vector<Pulse> typed = {Pulse::Typed(HapticType::SoftImpact),
                                    Pulse::Typed(HapticType::MediumImpact),
                                    Pulse::Typed(HapticType::HeavyImpact), Pulse::Typed(HapticType::Failure),
                                    Pulse::Typed(HapticType::MediumImpact)};
  // The last entry has lost its type: without typed haptics VibrateAType falls back to the
  // device's default length.
  const std::vector<Pulse> plain = {Pulse::Plain(50), Pulse::Plain(100), Pulse::Plain(100), Pulse::Plain(100),
                                    Pulse::Plain(Haptics::kDeviceDefault)};
  // Only the exact text "Enabled" lets a pulse through. A missing key and "enabled" in lower case
  // both stay silent.
  const Case cases[] = {
      {"Enabled", "typed", typed}, {"Enabled", "mobile", plain}, {"Enabled", "desktop", {}},
      {"Disabled", "typed", {}},   {"Disabled", "mobile", {}},   {nullptr, "typed", {}},
      {nullptr, "mobile", {}},     {"enabled", "mobile", {}},
  };
  for (const auto& c : cases) {
    eng::Engine engine;
    engine.GetSettings().Set("device.typed_haptics", std::string(c.device) == "typed" ? "true" : "false");
    engine.GetSettings().Set("device.mobile", std::string(c.device) == "desktop" ? "false" : "true");
    Haptics::Reset();
    Haptics::Initialize(true);
    Haptics::Initialize(false);
    if (c.vibration) engine.GetStore().SetString(Data::Vibration, c.vibration);
    Morvik::VibrateSoft();
    Morvik::VibrateMedium();
    Morvik::VibrateHard();
    Morvik::VibrateThreeTimes();
    Morvik::VibrateAType(HapticType::MediumImpact);
    EXPECT_EQ(Haptics::Pulses(), c.pulses) << (c.vibration ? c.vibration : "absent") << ", " << c.device;
  }
  Haptics::Reset();
}

TEST(MorvikNumberText, ConvertNumberToStringWorkedExamples) {
  struct Case {
    float number;
    const char* text;
  };
  // The unit is chosen before rounding, so 999999 becomes 1000K and not 1M, and 999.9999 becomes
  // 1000 without a K. Suffixes start at 1000, which leaves -1500 written out. Below that a
  // fraction shows two decimals (12.50), above it one at most, with a zero dropped (2K). Halves
  // round up: 1050 gives 1.1K.
  const Case cases[] = {
      {999, "999"},       {12.5f, "12.50"},  {1000, "1K"},     {1500, "1.5K"},     {2000, "2K"},
      {999900, "999.9K"}, {999999, "1000K"}, {1000000, "1M"},  {1000000000, "1B"}, {-1500, "-1500"},
      {0, "0"},           {1234567, "1.2M"}, {2.5e9f, "2.5B"}, {12.345f, "12.35"}, {0.125f, "0.13"},
      {-0.4f, "-0.40"},   {1050, "1.1K"},    {10000, "10K"},   {100000, "100K"},   {999.9999f, "1000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Morvik::ConvertNumberToString(c.number, false), c.text) << c.number;
    // The isUI argument makes no difference to any of these results.
    EXPECT_EQ(Morvik::ConvertNumberToString(c.number, true), c.text) << c.number << " (isUI)";
  }
}

TEST(MorvikCollections, VectorContainsMeansCloserThanATenThousandthOfAMillimetre) {
  const std::vector<glm::vec3> points = {{1, 2, 3}, {-4, 0, 0.5f}};
  EXPECT_TRUE(Morvik::Vector3Contains(points, {-4, 0, 0.5f}));
  // Off by 0.000005, which still counts as the same point; the 0.00002 on the next line does not.
  EXPECT_TRUE(Morvik::Vector3Contains(points, {1, 2, 3.000005f}));
  EXPECT_FALSE(Morvik::Vector3Contains(points, {1, 2, 3.00002f}));
  EXPECT_FALSE(Morvik::Vector2Contains({}, {0, 0, 0}));
  EXPECT_TRUE(Morvik::Contains(std::vector<int>{4, 8, 15}, 8));
  EXPECT_FALSE(Morvik::Contains(std::vector<std::string>{"a"}, std::string("b")));
}

// A booted level (its controller hosts the routine) on a device that vibrates.
struct PerSecond : GameFixture {
  void SetUp() override {
    Haptics::Reset();
    MakeGame(1);
    Boot("Level 1");
    // Set after the boot, because the settings belong to the engine that the boot creates. Pulses
    // from the boot are cleared afterwards, so the counts start at zero.
    engine->GetSettings().Set("device.mobile", "true");
    Haptics::ClearPulses();
  }
  void TearDown() override {
    // Ends a routine the test left running and clears the static state for the next test.
    Morvik::VibrationPerSecond(false, VibrationState::Soft);
    Haptics::Reset();
  }
  [[nodiscard]] static size_t Count() { return Haptics::Pulses().size(); }
};

TEST_F(PerSecond, VibratesAtOnceThenOncePerSecondOfGameTimeUntilToldToStop) {
  Morvik::VibrationPerSecond(true, VibrationState::Hard);
  EXPECT_THAT(Haptics::Pulses(), ElementsAre(Pulse::Plain(100)));
  Frames(30);
  EXPECT_EQ(Count(), 1u);
  // 30 + 31 = 61 frames, just over a second since the first pulse.
  Frames(31);
  EXPECT_EQ(Count(), 2u);
  engine->GetTime().timeScale = 0;  // paused: no rounds
  Frames(300);
  EXPECT_EQ(Count(), 2u);
  engine->GetTime().timeScale = 1;
  Frames(61);
  EXPECT_EQ(Count(), 3u);
  // The switch is read every round.
  Store().SetString(Data::Vibration, Data::Disabled);
  // The routine goes on through two more rounds without a pulse; it is the saved switch that
  // silences it.
  Frames(122);
  EXPECT_EQ(Count(), 3u);
  Store().SetString(Data::Vibration, Data::Enabled);
  // A new call replaces the routine; the new strength starts at once.
  Morvik::VibrationPerSecond(true, VibrationState::Soft);
  EXPECT_EQ(Haptics::Pulses().back(), Pulse::Plain(50));
  const size_t routines = engine->RunningRoutineCount();
  // The count drops by one immediately: an explicit stop does not wait for the next round.
  Morvik::VibrationPerSecond(false, VibrationState::Soft);
  EXPECT_EQ(engine->RunningRoutineCount(), routines - 1);
  Frames(180);
  EXPECT_EQ(Count(), 4u);
}

TEST_F(PerSecond, ClearingTheFlagEndsTheRoutineAtItsNextRound) {
  const size_t before = engine->RunningRoutineCount();
  Morvik::VibrationPerSecond(true, VibrationState::Medium);
  Morvik::vibrateBool = false;
  EXPECT_EQ(engine->RunningRoutineCount(), before + 1);
  // The next round sees the cleared flag, ends the routine and gives no second pulse.
  Frames(61);
  EXPECT_THAT(Haptics::Pulses(), ElementsAre(Pulse::Plain(100)));
  EXPECT_EQ(engine->RunningRoutineCount(), before);
}

TEST_F(PerSecond, TheRoutineEndsWithItsControllersSceneAndStartsAgainOnTheNext) {
  Morvik::VibrationPerSecond(true, VibrationState::Soft);
  // The reload takes the controller away, and the routine it hosts with it.
  game::GameController::instance->RestartGame();
  Frames(1);
  Frames(120);
  EXPECT_EQ(Count(), 1u);  // vibrateBool is still true, but the host is gone
  EXPECT_TRUE(Morvik::vibrateBool);
  Morvik::VibrationPerSecond(true, VibrationState::Soft);  // the stale handle is harmless
  // The new call pulsed at once, the second pulse in all, and the round a second later makes
  // three.
  Frames(61);
  EXPECT_EQ(Count(), 3u);
}

TEST_F(PerSecond, TheControllerInitialisesTypedHapticsWhereTheDeviceOffersThem) {
  EXPECT_FALSE(Haptics::TypedReady());  // this device has none: plain vibration
  EXPECT_TRUE(Haptics::PlainReady());
  // Clears what SetUp's boot initialised, so that the readiness seen below comes from the new boot
  // alone.
  Haptics::Reset();
  ::setenv("CARRUNNER_DEVICE_TYPED_HAPTICS", "true", 1);
  Boot("Level 1");
  ::unsetenv("CARRUNNER_DEVICE_TYPED_HAPTICS");
  EXPECT_TRUE(Haptics::TypedReady());
  EXPECT_TRUE(Haptics::PlainReady());
  Morvik::VibrateSoft();
  EXPECT_THAT(Haptics::Pulses(), ElementsAre(Pulse::Typed(HapticType::SoftImpact)));
}

TEST(MorvikPerSecondAlone, WithoutAGameControllerItIsReportedAndSkipped) {
  eng::Log::SetEcho(false);
  eng::Log::Clear();
  Haptics::Reset();
  eng::Engine engine;
  engine.GetSettings().Set("device.mobile", "true");
  engine.GetStore().SetString(Data::Vibration, Data::Enabled);
  Morvik::VibrationPerSecond(true, VibrationState::Hard);
  // Not even the immediate pulse is given when there is no controller to host the routine.
  EXPECT_THAT(Haptics::Pulses(), IsEmpty());
  EXPECT_EQ(eng::Log::ErrorCount(), 1);
  Morvik::vibrateBool = false;
}

// Scale effects on a bare engine with a tween service, stepped 0.1 s a frame.
struct Effects : ::testing::Test {
  Effects() {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    box = engine.CreateObject("Box");
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(0.1f);
  }
  [[nodiscard]] float ScaleX() const { return box->GetTransform().LocalScale().x; }

  eng::Engine engine;
  // Declared after the engine it is built on, and so destroyed before it.
  std::unique_ptr<eng::TweenService> tweens = std::make_unique<eng::TweenService>(engine);
  eng::GameObject* box = nullptr;
};

TEST_F(Effects, BounceGrowsAndComesBackAndARestartBeginsFromTheNewStartScale) {
  // The 0.4 s cover both ways: 0.2 s out to 2 * 1.5 = 3, then 0.2 s back to 2.
  Morvik::ObjectBounce(box, glm::vec3(2), 0.4f, 1.5f);
  Frames(2);
  EXPECT_NEAR(ScaleX(), 3, 1e-4);
  Frames(2);
  EXPECT_NEAR(ScaleX(), 2, 1e-4);
  EXPECT_EQ(box->GetTransform().LocalScale(), glm::vec3(2));

  Morvik::ObjectBounce(box, glm::vec3(2), 0.4f, 1.5f);
  Frames(1);
  Morvik::ObjectBounce(box, glm::vec3(1), 0.4f, 2);  // still bouncing: killed and restarted
  EXPECT_EQ(ScaleX(), 1);
  Frames(1);
  // The new peak is 1 * 2 = 2. Half of the way out, out-quad has covered 1 - 0.5 * 0.5 = 0.75 of
  // the distance from 1.
  EXPECT_NEAR(ScaleX(), 1.75f, 1e-4);  // half way out, out-quad
  Frames(1);
  EXPECT_NEAR(ScaleX(), 2, 1e-4);
  Frames(10);
  EXPECT_NEAR(ScaleX(), 1, 1e-4);  // the first bounce never came back to 2
}

TEST_F(Effects, ScaleToZeroDeactivatesOrDestroysWhenDoneAndKillsOtherTweensOnlyIfAsked) {
  struct Case {
    bool shouldDestroy, shouldKillTweens;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    box = engine.CreateObject("Gate");
    // Moves 1 unit a frame. After one frame here and three below x is 4, or still 1 if the scale
    // effect killed this tween.
    tweens->LocalMoveX(box->GetTransform(), 10, 1).SetEase(eng::Ease::Linear);
    Frames(1);
    Morvik::ObjectScaleToZero(box, 0.4f, c.shouldDestroy, c.shouldKillTweens);
    Frames(3);
    EXPECT_TRUE(box->ActiveSelf());
    EXPECT_NEAR(box->GetTransform().LocalPosition().x, c.shouldKillTweens ? 1 : 4, 1e-4);
    // The effect ends on the fourth frame, so the log then holds only what finishing wrote: one
    // line for a destroyed object, none for a deactivated one.
    eng::Log::Clear();
    Frames(1);
    if (c.shouldDestroy) {
      EXPECT_EQ(engine.Find("Gate"), nullptr);
      ASSERT_EQ(eng::Log::Lines().size(), 1u);
      EXPECT_EQ(eng::Log::Lines()[0].text, "Object Gate is destroyed using ObjectScaleToZero()");
    } else {
      EXPECT_FALSE(box->ActiveSelf());
      EXPECT_NEAR(ScaleX(), 0.001f, 1e-6);
      EXPECT_TRUE(eng::Log::Lines().empty());
      // The next case looks objects up by the name Gate and must not find this one, which is only
      // inactive.
      engine.Destroy(box);
      Frames(1);
    }
  }
}

TEST_F(Effects, WithoutATweenServiceTheEffectsJumpToTheirEnd) {
  tweens.reset();
  Morvik::ObjectScaleToZero(box, 0.4f, false, false);
  EXPECT_FALSE(box->ActiveSelf());
  EXPECT_EQ(box->GetTransform().LocalScale(), glm::vec3(0.001f));
  Morvik::ObjectBounce(box, glm::vec3(1), 0.4f, 2);
  // The bounce ends at the start scale it was given, not at the peak of 2, and sets it even though
  // the object is inactive.
  EXPECT_EQ(box->GetTransform().LocalScale(), glm::vec3(1));
}

}  // namespace
