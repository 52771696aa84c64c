/*
 * Plays the runner's audio events through a real engine and audio system, with a null back end
 * that records what it is told to play or stop. The fixture writes a small sound bank and a
 * one-level game to disk, boots them with audio attached, and the tests then play through the
 * controller and read the newest recorded events. Stepped frames stand for time, since the
 * climbing pitch depends on the game time between plays. The last test needs no fixture: it checks
 * the sound bank wired into the car-runner template.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "game/core/Data.h"
#include "game/core/PitchAudioEvent.h"
#include "game/core/RunnerGameController.h"
#include "game/core/SimpleAudioEvent.h"
#include "tests/game/GameFixture.h"

using game::Data;
using game::RunnerGameController;
using game::test::GameFixture;
using EventKind = eng::NullAudioBackend::Event::Kind;

namespace {

// A level with the runner controller and its one sound player, wired to a
// small sound bank, booted with a null audio back end.
struct Sounds : GameFixture {
  // Thud and Bell differ in their first letter, which lets a test spell out the clips picked as a
  // string of T and B. Mute and MutePitch have no clips at all, for the case of an empty event.
  Sounds() {
    Write("content/common/assets/sounds.json", R"({"assets": [
      {"type": "SoundRecipe", "name": "Coin", "length": 0.1},
      {"type": "SoundRecipe", "name": "Thud", "length": 0.3},
      {"type": "SoundRecipe", "name": "Bell", "length": 0.3},
      {"type": "PitchAudioEvent", "name": "CoinSound", "clips": ["Coin"]},
      {"type": "SimpleAudioEvent", "name": "ThudSound", "clips": ["Thud", "Bell"], "volume": 0.9, "pitch": 1.1},
      {"type": "SimpleAudioEvent", "name": "Mute"},
      {"type": "PitchAudioEvent", "name": "MutePitch"}]})");
    MakeGame(1, R"([{"name": "GameController", "components": [{"type": "SoundPlayer"},
      {"type": "RunnerGameController", "sessionCurrency": "Session", "totalCurrency": "Start",
       "audioSource": "GameController", "collectableSound": "CoinSound", "obstacleSound": "ThudSound"}]}])");
  }
  // Members of this struct are destroyed before those of the base, so without this the engine
  // would outlive the back end. The audio system goes first because it was built on the engine.
  ~Sounds() override {
    audio.reset();
    engine.reset();
  }

  // As GameFixture::Boot, with the audio system in place before the scene
  // loads (the controller applies the sound switch when it is created).
  void BootWithAudio(float masterBefore = 1) {
    // The engine goes last, since the old audio system was built on it and the old content served
    // as its scene source.
    audio.reset();
    content.reset();
    engine.reset();
    engine = std::make_unique<eng::Engine>();
    audio = std::make_unique<eng::AudioSystem>(*engine, backend);
    // Set before the scene loads, so a test can tell whether the controller changed the volume on
    // creation.
    audio->SetMasterVolume(masterBefore);
    content = std::make_unique<eng::Content>(registry);
    engine->GetStore().Open((dir / "save" / "progress.db").string());
    engine->GetAnalytics().Configure((dir / "save").string(), "", true);
    ASSERT_TRUE(content->Open((dir / "content").string(), "g"));
    engine->SetSceneSource(content.get());
    engine->LoadScene("Level 1");
    Frames(1);
    ASSERT_FALSE(engine->LastLoadFailed()) << Errors();
    // Drops whatever loading recorded, so that the first event a test sees is its own first play.
    backend.Clear();
  }
  // Looked up on every call, because a scene reload replaces the controller.
  RunnerGameController& Rgc() { return *RunnerGameController::instance; }
  template <class T>
  T* Event(const char* name) {
    return content->GetAsset<T>(name);
  }
  // Returns the pitch that reached the back end, not the one the event holds for its next play. If
  // the play recorded nothing, back() would give the previous event, or be undefined on an empty
  // list.
  float PlayCoin() {
    Rgc().PlaySound(Rgc().collectableSound.get());
    return backend.Events().back().pitch;
  }

  eng::NullAudioBackend backend;
  std::unique_ptr<eng::AudioSystem> audio;
};

TEST_F(Sounds, PitchClimbsOverQuickPlaysAndFallsBackAfterAQuietSpell) {
  BootWithAudio();
  // 50 plays 0.1 s apart: 1.00, 1.01, ... 1.40, then 1.40.
  for (int i = 0; i < 50; ++i) {
    // i = 40 is the first play at the cap: 1 + 0.40 = 1.40. The last, i = 49, would be 1.49
    // without it.
    EXPECT_NEAR(PlayCoin(), std::min(1.0f + 0.01f * float(i), 1.4f), 1e-4) << "play " << i + 1;
    Frames(6);
  }
  EXPECT_EQ(backend.Events().size(), 50u);
  EXPECT_EQ(backend.Events().back().Clip(), "Coin");
  EXPECT_FLOAT_EQ(backend.Events().back().volume, 0.7f);
  // 2 s after the last play (6 frames of them are above) the next one is back at the start.
  Frames(115);
  // 6 + 115 = 121 frames at 60 a second, one more than 2 s. The second play shows that the climb
  // starts over from there.
  EXPECT_NEAR(PlayCoin(), 1.0f, 1e-6);
  EXPECT_NEAR(PlayCoin(), 1.01f, 1e-6);
}

TEST_F(Sounds, PitchFallBackWaitsInGameTimeAndFreezesWhilePaused) {
  BootWithAudio();
  PlayCoin();
  PlayCoin();
  engine->GetTime().timeScale = 0;  // the pause screen
  Frames(300);                      // 5 s of real time
  // Plays at 1.00 and 1.01 leave 1.02 waiting for the next one. The value is read from the event
  // because another play would restart the wait.
  EXPECT_NEAR(Event<game::PitchAudioEvent>("CoinSound")->CurrentPitch(), 1.02f, 1e-6);
  engine->GetTime().timeScale = 1;
  Frames(60);
  EXPECT_NEAR(Event<game::PitchAudioEvent>("CoinSound")->CurrentPitch(), 1.02f, 1e-6);
  // 60 + 61 = 121 frames of game time since the last play; the 300 paused frames count for
  // nothing.
  Frames(61);
  EXPECT_NEAR(PlayCoin(), 1.0f, 1e-6);
}

TEST_F(Sounds, RaisedPitchCarriesIntoTheNextSceneUntilAQuietSpellThere) {
  BootWithAudio();
  PlayCoin();
  PlayCoin();
  PlayCoin();
  Rgc().RestartGame();
  Frames(1);  // the controller (and the fall-back routine on it) went with the old scene
  // 3 s without a play would normally bring the pitch back, but no routine is left to do it. The
  // play below starts a new one on the new controller.
  Frames(180);
  EXPECT_NEAR(PlayCoin(), 1.03f, 1e-6);
  Frames(121);
  EXPECT_NEAR(PlayCoin(), 1.0f, 1e-6);
  EXPECT_EQ(Errors(), "");
}

TEST_F(Sounds, SimpleEventPicksItsClipsFromTheSeededGeneratorWithItsVolumeAndPitch) {
  auto run = [&] {
    BootWithAudio();
    // Reseeded after the boot, so random numbers drawn while loading cannot shift the sequence
    // between the two runs.
    engine->GetRandom().Reseed(7);
    std::string clips;
    for (int i = 0; i < 40; ++i) {
      Rgc().PlaySound(Rgc().obstacleSound.get());
      clips += backend.Events().back().Clip().front();
    }
    return clips;
  };
  const std::string first = run();
  EXPECT_NE(first.find('T'), std::string::npos);  // both clips come up
  EXPECT_NE(first.find('B'), std::string::npos);
  EXPECT_EQ(run(), first);  // and a seeded run replays them
  EXPECT_FLOAT_EQ(backend.Events().back().volume, 0.9f);
  EXPECT_FLOAT_EQ(backend.Events().back().pitch, 1.1f);
}

TEST_F(Sounds, StopSilencesTheSharedPlayerWhateverItPlaysAndEmptyEventsDoNothing) {
  BootWithAudio();
  eng::SoundPlayer* player = Rgc().audioSource.get();
  Rgc().PlaySound(Rgc().collectableSound.get());
  // Stop acts on the player, not on the event's own clip, so the coin sound ends although
  // ThudSound is asked to stop.
  Event<game::AudioEvent>("ThudSound")->Stop(player, &Rgc());  // another event's clip is playing
  ASSERT_EQ(backend.Events().size(), 2u);
  EXPECT_EQ(backend.Events()[1].kind, EventKind::Stop);
  EXPECT_FALSE(player->IsPlaying());

  Rgc().PlaySound(Rgc().obstacleSound.get());
  // From here an event in the list could only come from the clipless ones. Their Stop must also
  // leave the obstacle sound running.
  backend.Clear();
  for (const char* name : {"Mute", "MutePitch"}) {
    auto* mute = Event<game::AudioEvent>(name);
    mute->Play(player, &Rgc());
    mute->Stop(player, &Rgc());
    EXPECT_TRUE(backend.Events().empty()) << name;
    EXPECT_TRUE(player->IsPlaying()) << name;
  }
  // An unset bank entry is silent as well.
  Rgc().PlaySound(Rgc().levelEndSound.get());
  EXPECT_TRUE(backend.Events().empty());
}

TEST_F(Sounds, ControllerAppliesTheSavedSoundSwitchToTheMasterVolume) {
  struct Case {
    const char* sound;  // nullptr: no key saved
    bool firstRun;
    float master;
    const char* savedAfter;
  };
  // The match is exact: "disabled" in lower case does not mute, and stays in the store as written.
  const Case cases[] = {
      {nullptr, true, 1, "Enabled"},
      // Seeding keeps a switch written before the first run, so the volume and the switch agree.
      {"Disabled", true, 0, "Disabled"},
      {"Disabled", false, 0, "Disabled"},
      {"Enabled", false, 1, "Enabled"},
      {"disabled", false, 1, "disabled"},
  };
  for (const auto& c : cases) {
    const std::string label = std::string(c.sound ? c.sound : "absent") + (c.firstRun ? ", first run" : "");
    std::filesystem::remove_all(dir / "save");
    {
      eng::Store s;
      s.Open((dir / "save" / "progress.db").string());
      if (c.sound) s.SetString(Data::Sound, c.sound);
      // A saved version marks the store as already seeded, so the boot leaves the other keys
      // alone.
      if (!c.firstRun) s.SetFloat(Data::Version, 1);
      s.Close();
    }
    // Half volume is neither expected result, so both 0 and 1 prove that the controller set it.
    BootWithAudio(0.5f);
    EXPECT_EQ(audio->MasterVolume(), c.master) << label;
    EXPECT_EQ(Store().GetString(Data::Sound), c.savedAfter) << label;
  }
  // Plays carry the master volume to the back end.
  Rgc().PlaySound(Rgc().obstacleSound.get());
  // The last case above left the master volume at 1.
  EXPECT_EQ(backend.Events().back().masterVolume, 1);
}

TEST(SoundBank, TheRunnerControllerTemplateWiresFifteenDistinctEventsWithClips) {
  eng::Log::SetEcho(false);
  eng::Log::Clear();
  eng::TypeRegistry registry;
  game::RegisterGameTypes(registry);
  eng::Content content(registry);
  ASSERT_TRUE(content.Open(std::string(CARRUNNER_SOURCE_DIR) + "/content", "car-runner"));
  for (auto& l : eng::Log::Lines()) EXPECT_FALSE(l.error) << l.text;
  eng::Engine engine;
  eng::GameObject* go = content.BuildTemplate(engine, "RunnerGameController");
  ASSERT_NE(go, nullptr);
  auto* rgc = go->GetComponent<RunnerGameController>();
  ASSERT_NE(rgc, nullptr);
  const eng::Ref<game::AudioEvent>* bank[] = {
      &rgc->collectableSound, &rgc->obstacleSound, &rgc->carCrashSound,     &rgc->cleanGateSound,
      &rgc->nitroGateSound,   &rgc->poolGateSound, &rgc->positiveGateSound, &rgc->negativeGateSound,
      &rgc->shootGateSound,   &rgc->skarnSound,    &rgc->levelEndSound,     &rgc->paintGateSound,
      &rgc->tireGateSound,    &rgc->rankUpSound,   &rgc->oilGateSound};
  std::set<const game::AudioEvent*> distinct;
  std::set<std::string> clips;
  for (auto* ref : bank) {
    ASSERT_TRUE(*ref);
    distinct.insert(ref->get());
    std::vector<eng::Ref<eng::SoundRecipe>> list;
    // The clip list is read from the concrete type. An event of any other type leaves the list
    // empty and fails the assertion below.
    if (auto* s = dynamic_cast<game::SimpleAudioEvent*>(ref->get())) list = s->clips;
    if (auto* p = dynamic_cast<game::PitchAudioEvent*>(ref->get())) list = p->clips;
    ASSERT_FALSE(list.empty()) << ref->get()->Name();
    for (auto& c : list) {
      ASSERT_TRUE(c) << ref->get()->Name();
      EXPECT_FALSE(c->Clip().Empty()) << c->Name();
      EXPECT_LE(c->Clip().Length(), 2.0) << c->Name() << ": bank sounds are short blips";
      clips.insert(c->Name());
    }
  }
  EXPECT_EQ(distinct.size(), 15u);
  EXPECT_EQ(clips.size(), 15u);
  EXPECT_EQ(rgc->audioSource.get(), go->GetComponent<eng::SoundPlayer>());
  engine.DiscardBuilt(go);
}

}  // namespace
