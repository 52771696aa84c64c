/*
 * Drives SoundPlayer components and checks both what they report and what reaches a back end that
 * records events. A test sets a player's clip and settings, calls Play or Stop or changes its
 * enabled state, then reads the event list, where order and count matter as much as content. The
 * fixture's engine, back end and audio system are shared by the players in a test, and time moves
 * only when a test steps the engine. The last test follows a running voice's pitch instead, as
 * SpeedPitch bends it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/audio/SpeedPitch.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace eng {
namespace {

using Kind = NullAudioBackend::Event::Kind;

class SoundPlayerTest : public ::testing::Test {
 protected:
  SoundPlayerTest() {
    Log::SetEcho(false);
    Log::Clear();
    for (auto* r : {&a, &b}) {
      r->length = 0.5f;
      r->Render();
    }
  }
  SoundPlayer* MakePlayer(const char* name = "Speaker") {
    return engine.CreateObject(name)->AddComponent<SoundPlayer>();
  }
  // Simulated time passed is n x dt, so Frames(4) at the default step is 0.2 s.
  void Frames(int n, float dt = 0.05f) {
    for (int i = 0; i < n; ++i) engine.Step(dt);
  }
  [[nodiscard]] const std::vector<NullAudioBackend::Event>& Events() const { return backend.Events(); }

  // Members are destroyed in reverse order: the audio system goes before the back end and engine
  // it was built on, and the recipes outlive the engine whose players point at them. Keep this
  // order when adding members.
  SoundRecipe a, b;
  Engine engine;
  NullAudioBackend backend;
  // Held by pointer so that a test can destroy the audio system while the engine and its players
  // live on.
  std::unique_ptr<AudioSystem> audio = std::make_unique<AudioSystem>(engine, backend);
};

TEST_F(SoundPlayerTest, ANewClipReplacesThePlayingOneAndStopSilencesIt) {
  a.SetName("A");
  b.SetName("B");
  // The fixture rendered both recipes before they had names, so they are rendered again for the
  // events to report "A" and "B".
  a.Render();
  b.Render();
  SoundPlayer* p = MakePlayer();
  p->clip = &a;
  p->volume = 0.6f;
  p->pitch = 1.2f;
  p->Play();
  EXPECT_TRUE(p->IsPlaying());
  p->clip = &b;
  p->pitch = 0.9f;
  p->Play();
  // Exactly two events: replacing a playing clip sends a second Play with no Stop between them.
  ASSERT_EQ(Events().size(), 2u);
  EXPECT_EQ(Events()[0].Clip(), "A");
  EXPECT_EQ(Events()[0].volume, 0.6f);
  EXPECT_EQ(Events()[0].pitch, 1.2f);
  EXPECT_EQ(Events()[1].Clip(), "B");
  EXPECT_EQ(Events()[1].pitch, 0.9f);
  EXPECT_EQ(Events()[0].voice, Events()[1].voice);  // one voice per player: B cut A off

  // Another player is another voice.
  SoundPlayer* q = MakePlayer("Other");
  q->clip = &a;
  q->Play();
  EXPECT_NE(Events().back().voice, Events()[0].voice);

  p->Stop();
  EXPECT_FALSE(p->IsPlaying());
  EXPECT_TRUE(q->IsPlaying());
  p->Stop();  // already silent: nothing more reaches the back end
  // Two plays from p, one from q and a single Stop make four; a second Stop from p would be a
  // fifth.
  ASSERT_EQ(Events().size(), 4u);
  EXPECT_EQ(Events()[3].kind, Kind::Stop);
  EXPECT_EQ(Events()[3].voice, Events()[0].voice);
}

TEST_F(SoundPlayerTest, AOneShotEndsAfterItsLengthAtItsPitchInRealTime) {
  SoundPlayer* once = MakePlayer("Once");
  SoundPlayer* looped = MakePlayer("Looped");
  once->clip = looped->clip = &a;
  once->pitch = 2;  // 0.5 s of samples last 0.25 s
  looped->loop = true;
  once->Play();
  looped->Play();
  EXPECT_TRUE(Events()[1].loop);
  engine.GetTime().timeScale = 0;  // a paused game still hears its sounds out
  Frames(4);                       // 0.2 s
  EXPECT_TRUE(once->IsPlaying());
  Frames(2);  // 0.3 s
  EXPECT_FALSE(once->IsPlaying());
  // Another 2 s, four times the clip's 0.5 s, so only looping can keep it playing.
  Frames(40);
  EXPECT_TRUE(looped->IsPlaying());
}

TEST_F(SoundPlayerTest, ADisabledPlayerOrAnInactiveObjectStaysSilent) {
  SoundPlayer* p = MakePlayer();
  p->clip = &a;
  p->SetEnabled(false);
  p->Play();
  EXPECT_TRUE(Events().empty());
  EXPECT_FALSE(p->IsPlaying());

  p->SetEnabled(true);
  p->Play();
  p->SetEnabled(false);  // disabling stops it
  EXPECT_FALSE(p->IsPlaying());
  // The second Play and its Stop. The Play refused while disabled left no event, and enabling the
  // player did not bring it back.
  ASSERT_EQ(Events().size(), 2u);
  EXPECT_EQ(Events()[1].kind, Kind::Stop);

  p->SetEnabled(true);
  p->Play();
  p->gameObject()->SetActive(false);  // so does deactivating its object
  EXPECT_FALSE(p->IsPlaying());
  p->Play();
  // Play, Stop, Play, Stop: the Play on the inactive object added nothing.
  ASSERT_EQ(Events().size(), 4u);
  EXPECT_EQ(Events()[3].kind, Kind::Stop);

  // A parent going inactive silences its children's players too.
  GameObject* parent = engine.CreateObject("Car");
  SoundPlayer* engineHum = engine.CreateObject("Hum", parent)->AddComponent<SoundPlayer>();
  engineHum->clip = &a;
  engineHum->Play();
  parent->SetActive(false);
  EXPECT_FALSE(engineHum->IsPlaying());
  EXPECT_EQ(Events().back().kind, Kind::Stop);
}

TEST_F(SoundPlayerTest, PlayOnEnableStartsEachTimeThePlayerIsEnabled) {
  GameObject* car = engine.CreateObject("Car");
  // Inactive before the component is added, so OnEnable waits until the clip and flags are set. On
  // an active object it would run inside AddComponent, before playOnEnable is true.
  car->SetActive(false);
  auto* p = car->AddComponent<SoundPlayer>();
  p->clip = &a;
  p->loop = true;
  p->playOnEnable = true;
  EXPECT_TRUE(Events().empty());
  car->SetActive(true);
  EXPECT_TRUE(p->IsPlaying());
  p->SetEnabled(false);
  p->SetEnabled(true);
  int plays = 0;
  // Disabling also records a Stop, so only Play events are counted: one from activation, one from
  // enabling again.
  for (auto& e : Events()) plays += e.kind == Kind::Play;
  EXPECT_EQ(plays, 2);
}

TEST_F(SoundPlayerTest, DestroyingAPlayingPlayerStopsItsVoice) {
  SoundPlayer* p = MakePlayer();
  p->clip = &a;
  p->Play();
  engine.Destroy(p->gameObject());
  // Destroy takes effect at the end of a frame, so a step must run before the teardown shows.
  Frames(1);
  ASSERT_EQ(Events().size(), 2u);
  EXPECT_EQ(Events()[1].kind, Kind::Stop);
}

TEST_F(SoundPlayerTest, MasterVolumeIsClampedAndRecordedWithEachPlay) {
  SoundPlayer* p = MakePlayer();
  p->clip = &a;
  struct Case {
    float set, expect;
  };
  // NaN needs its own row: comparisons with it are false, so an ordinary clamp can pass it
  // through. Here it must become 0.
  const Case cases[] = {{0, 0}, {0.25f, 0.25f}, {1, 1},
                        {3, 1}, {-1, 0},        {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    audio->SetMasterVolume(c.set);
    EXPECT_EQ(audio->MasterVolume(), c.expect) << c.set;
    p->Play();
    EXPECT_EQ(Events().back().masterVolume, c.expect) << c.set;
  }
  EXPECT_EQ(backend.MasterVolume(), 0);
}

TEST_F(SoundPlayerTest, VolumeAndPitchOutOfRangeAreBroughtIn) {
  SoundPlayer* p = MakePlayer();
  p->clip = &a;
  struct Case {
    float volume, pitch, sentVolume, sentPitch;
  };
  // Each row breaks a limit: volume 2 is sent as 1 and -1 as 0, while a zero or negative pitch
  // becomes the minimum.
  const Case cases[] = {{2, 0, 1, AudioSystem::kMinPitch},
                        {-1, -2, 0, AudioSystem::kMinPitch},
                        {0.5f, 10, 0.5f, AudioSystem::kMaxPitch}};
  for (const auto& c : cases) {
    p->volume = c.volume;
    p->pitch = c.pitch;
    p->Play();
    EXPECT_EQ(Events().back().volume, c.sentVolume);
    EXPECT_EQ(Events().back().pitch, c.sentPitch);
  }
}

TEST_F(SoundPlayerTest, WithoutAClipOrAnAudioSystemNothingPlays) {
  SoundPlayer* p = MakePlayer();
  p->Play();  // no clip
  EXPECT_TRUE(Events().empty());
  SoundRecipe broken;
  broken.length = 0;  // renders empty, with its own error line
  broken.Render();
  p->clip = &broken;
  p->Play();
  EXPECT_TRUE(Events().empty());
  EXPECT_FALSE(p->IsPlaying());

  // With a good clip, the missing audio system is the only reason left for silence. It also moves
  // p off the local recipe, which is destroyed before the engine is.
  p->clip = &a;
  audio.reset();
  EXPECT_EQ(AudioSystem::Current(), nullptr);
  p->Play();
  p->Stop();
  EXPECT_FALSE(p->IsPlaying());
  Frames(1);
  engine.Destroy(p->gameObject());
  Frames(1);  // tearing down a player with no audio system is fine too
}

TEST_F(SoundPlayerTest, SpeedPitchRaisesAHumWithSpeedAndHoldsItThroughAPause) {
  SoundPlayer* hum = MakePlayer("Car");
  hum->clip = &a;
  hum->loop = true;
  hum->Play();
  auto* bend = hum->gameObject()->AddComponent<SpeedPitch>();
  bend->minPitch = 0.5f;
  bend->maxPitch = 2.0f;
  bend->fullSpeed = 20;
  bend->smoothing = 0.1f;
  Transform& t = hum->transform();
  const VoiceId voice = backend.Events().back().voice;
  // Units per second, held for two seconds of 1/60 s frames: the pitch settles on the line between the ends.
  struct Case {
    float speed, pitch;
  };
  // Expected pitch is 0.5 + 1.5 x speed / 20, so 5 gives 0.875 and 10 gives 1.25. Speed 60 is held
  // at the top, and the final 0 checks the way back down.
  const Case cases[] = {{0, 0.5f}, {5, 0.875f}, {10, 1.25f}, {20, 2.0f}, {60, 2.0f}, {0, 0.5f}};
  float last = 0;
  for (const Case& c : cases) {
    for (int i = 0; i < 120; ++i) {
      // Speed is given only through movement: at 5 units per second each frame shifts the object
      // by 5/60, about 0.083 units.
      t.SetPosition(t.Position() + glm::vec3(0, 0, c.speed / 60));
      engine.Step(1.0f / 60);
    }
    EXPECT_NEAR(backend.PitchOf(voice), c.pitch, 0.01f) << c.speed;
    // Speed 60 is left out because it settles at the same pitch as 20, and the zero rows because
    // they don't rise from the row before.
    if (c.speed > 0 && c.speed <= 20) {
      EXPECT_GT(backend.PitchOf(voice), last) << c.speed;
    }
    last = backend.PitchOf(voice);
  }
  // Still one play: the pitch bends the running loop, never restarts it.
  EXPECT_EQ(backend.Plays().size(), 1u);
  // A paused frame (no game time) keeps the pitch; a jump when time runs again is eased, not a jolt.
  engine.GetTime().timeScale = 0;
  for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60);
  EXPECT_NEAR(backend.PitchOf(voice), 0.5f, 0.01f);
  engine.GetTime().timeScale = 1;
  // 1000 units in one frame is 60000 per second, far beyond fullSpeed, so the target is 2.0. One
  // eased frame must land strictly between the ends.
  t.SetPosition(t.Position() + glm::vec3(0, 0, 1000));
  engine.Step(1.0f / 60);
  EXPECT_LT(backend.PitchOf(voice), 2.0f);
  EXPECT_GT(backend.PitchOf(voice), 0.5f);
}

}  // namespace
}  // namespace eng
