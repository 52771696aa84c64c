/*
 * Plays short synthetic clips through the audio mixer and checks the mixed samples against values
 * worked out by hand. Constant nonzero clips let a count of nonzero output samples show how long a
 * voice sounded, while ramp clips show which source position each frame read. A voice's position
 * carries over from one mix to the next, so the order of playing, mixing and checking matters
 * within a test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/AudioMixer.h"

namespace {

eng::AudioClip Constant(float value, size_t samples) {
  return eng::AudioClip("c", std::vector<float>(samples, value));
}

// Mixes in small device-sized blocks, as the callback does, and returns the mono output.
std::vector<float> MixFrames(eng::AudioMixer& m, size_t frames, size_t block = 256) {
  std::vector<float> out(frames), buf(block);
  for (size_t done = 0; done < frames; done += block) {
    // The last block is cut to what is left: 3000 frames in blocks of 256 end with one of 184, so
    // the copy never runs past out.
    const size_t n = std::min(block, frames - done);
    m.Mix(buf.data(), n, 1);
    std::copy(buf.begin(), buf.begin() + long(n), out.begin() + long(done));
  }
  return out;
}

// Counts nonzero samples, so it measures length only for clips without zeros and voices that don't
// cancel out.
size_t Sounding(const std::vector<float>& out) {
  return size_t(std::count_if(out.begin(), out.end(), [](float s) { return s != 0; }));
}

}  // namespace

TEST(AudioMixer, PitchAndOutputRateSetHowLongAClipLasts) {
  struct Case {
    float pitch;
    int outputRate;
    size_t frames;
  };
  // Expected frames are 1000 * outputRate / 44100 / pitch: at pitch 2 and 88200 Hz the two factors
  // cancel and 1000 remain.
  const Case cases[] = {
      {1, 44100, 1000}, {2, 44100, 500}, {0.5f, 44100, 2000}, {1, 22050, 500}, {2, 88200, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " at " << c.outputRate << " Hz");
    eng::AudioMixer m(c.outputRate);
    m.Play(1, Constant(0.5f, 1000), 1, c.pitch, false);
    const std::vector<float> out = MixFrames(m, 3000);
    EXPECT_EQ(Sounding(out), c.frames);
    EXPECT_FALSE(m.IsPlaying(1));
  }
}

TEST(AudioMixer, ResamplingInterpolatesBetweenSamples) {
  eng::AudioMixer m;
  m.Play(1, eng::AudioClip("ramp", {0.0f, 0.2f, 0.4f, 0.6f}), 1, 0.5f, false);
  const std::vector<float> out = MixFrames(m, 6, 6);
  const float want[] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
  // At half pitch frame i reads source position i / 2, so frame 1 lies midway between 0.0 and 0.2
  // and gives 0.1.
  for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(out[i], want[i], 1e-6) << i;
}

TEST(AudioMixer, VoiceAndMasterVolumeScaleEverySample) {
  eng::AudioMixer m;
  m.SetMasterVolume(0.4f);
  m.Play(1, Constant(0.5f, 4000), 0.5f, 1, false);
  std::vector<float> out = MixFrames(m, 1000);
  // 0.5 sample * 0.5 voice * 0.4 master = 0.1.
  for (float s : out) ASSERT_NEAR(s, 0.1f, 1e-6);
  // The master volume reaches a voice that is already playing.
  m.SetMasterVolume(0);
  out = MixFrames(m, 1000);
  EXPECT_EQ(Sounding(out), 0u);
  // A muted voice still moves on, but only 2000 of its 4000 samples are used up by now.
  EXPECT_TRUE(m.IsPlaying(1));
}

TEST(AudioMixer, PlayingOnABusyVoiceReplacesItsClip) {
  eng::AudioMixer m;
  m.Play(1, Constant(0.25f, 10000), 1, 1, false);
  m.Play(2, Constant(0.125f, 10000), 1, 1, false);
  (void)MixFrames(m, 100);
  m.Play(1, Constant(-0.5f, 300), 1, 1, false);
  const std::vector<float> out = MixFrames(m, 600);
  // Voice 1 now carries only the new clip from its start; voice 2 plays on.
  EXPECT_NEAR(out[0], -0.5f + 0.125f, 1e-6);
  // Frame 299 is the last of the new 300-sample clip, so frame 300 holds voice 2 alone.
  EXPECT_NEAR(out[299], -0.5f + 0.125f, 1e-6);
  EXPECT_NEAR(out[300], 0.125f, 1e-6);
  EXPECT_FALSE(m.IsPlaying(1));
  EXPECT_TRUE(m.IsPlaying(2));
}

TEST(AudioMixer, LoopsRepeatUntilStopped) {
  eng::AudioMixer m;
  m.Play(7, Constant(0.5f, 100), 1, 1.5f, true);
  // 5000 frames at 1.5 samples each cover 7500 samples, or 75 passes, with no silent frame at a
  // seam.
  EXPECT_EQ(Sounding(MixFrames(m, 5000)), 5000u);
  m.Stop(7);
  EXPECT_FALSE(m.IsPlaying(7));
  EXPECT_EQ(Sounding(MixFrames(m, 100)), 0u);
}

TEST(AudioMixer, LoudMixesAreLimitedAndEveryChannelCarriesThem) {
  eng::AudioMixer m;
  for (eng::VoiceId v = 1; v <= 3; ++v) m.Play(v, Constant(0.6f, 100), 1, 1, false);
  float stereo[8];
  m.Mix(stereo, 4, 2);
  // Three voices sum to 1.8, which is held at exactly 1.0 in all 4 * 2 interleaved values.
  for (float s : stereo) EXPECT_EQ(s, 1.0f);
}

TEST(AudioMixer, EmptyClipsAndSilentPitchesPlayNothing) {
  eng::AudioMixer m;
  m.Play(1, Constant(0.5f, 100), 1, 1, false);
  m.Play(1, eng::AudioClip(), 1, 1, false);  // also cuts off what voice 1 played
  m.Play(2, Constant(0.5f, 100), 1, 0, false);
  EXPECT_EQ(Sounding(MixFrames(m, 200)), 0u);
  EXPECT_FALSE(m.IsPlaying(1));
  EXPECT_FALSE(m.IsPlaying(2));
}

TEST(AudioMixer, MoreVoicesThanSlotsTakeOverTheOneNearestItsEnd) {
  eng::AudioMixer m(44100, 2);
  m.Play(1, Constant(0.25f, 1000), 1, 1, false);
  (void)MixFrames(m, 900);
  m.Play(2, Constant(0.125f, 1000), 1, 1, false);
  m.Play(3, Constant(0.0625f, 1000), 1, 1, false);
  // Voice 1 had 100 samples left and voice 2 all 1000, so voice 3 took the slot of voice 1.
  EXPECT_FALSE(m.IsPlaying(1));
  EXPECT_TRUE(m.IsPlaying(2));
  EXPECT_TRUE(m.IsPlaying(3));
}

TEST(AudioMixer, SetPitchBendsAPlayingLoopWithoutRestartingIt) {
  eng::AudioMixer m;
  m.Play(1, eng::AudioClip("ramp", {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}), 1, 1, true);
  std::vector<float> out = MixFrames(m, 2, 2);  // samples 0 and 1
  m.SetPitch(1, 2);
  out = MixFrames(m, 3, 3);  // on from sample 2, two at a time
  EXPECT_NEAR(out[0], 0.2f, 1e-6);
  EXPECT_NEAR(out[1], 0.4f, 1e-6);
  EXPECT_NEAR(out[2], 0.6f, 1e-6);
  m.SetPitch(1, 0);  // not a rate: ignored
  out = MixFrames(m, 1, 1);
  EXPECT_NEAR(out[0], 0.0f, 1e-6);  // sample 8 wraps to 0, still two a frame
  EXPECT_TRUE(m.IsPlaying(1));
}

TEST(AudioMixer, MasterVolumeZeroSilencesLoopsAndOneShotsAlike) {
  // The settings' sound switch: music, the engine hum and every effect go through one mixer.
  eng::AudioMixer m;
  m.Play(1, Constant(0.5f, 100), 1, 1.3f, true);   // a hum
  m.Play(2, Constant(0.4f, 5000), 0.8f, 1, true);  // a music loop
  m.Play(3, Constant(0.9f, 300), 1, 1, false);     // a coin
  m.SetMasterVolume(0);
  EXPECT_EQ(Sounding(MixFrames(m, 2000)), 0u);
  m.SetMasterVolume(1);
  // The coin's 300 samples ran out while muted, so only the loops are heard, at 0.5 + 0.4 * 0.8 =
  // 0.82.
  EXPECT_EQ(Sounding(MixFrames(m, 500)), 500u);  // the loops play on
}
