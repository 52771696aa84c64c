#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>

#include "engine/audio/SoundRecipe.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/EngineTypes.h"

namespace eng {
namespace {

// Frequency in Hz over samples [from, to), from sign changes (two per period
// for every waveform but noise).
double MeasuredFrequency(std::span<const float> s, double from, double to) {
  const size_t a = size_t(from * AudioClip::kSampleRate), b = size_t(to * AudioClip::kSampleRate);
  int crossings = 0;
  for (size_t i = a + 1; i < b; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  return crossings / 2.0 / (to - from);
}

std::unique_ptr<SoundRecipe> Make(Waveform w, float f0, float f1, float length) {
  auto r = std::make_unique<SoundRecipe>();
  r->SetName("Blip");
  r->waveform = w;
  r->startFrequency = f0;
  r->endFrequency = f1;
  r->length = length;
  return r;
}

class SoundRecipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    Log::Clear();
  }
};

TEST_F(SoundRecipeTest, RendersItsLengthAtTheSampleRateUnderItsName) {
  for (float length : {0.05f, 0.2f, 1.0f}) {
    auto r = Make(Waveform::Sine, 440, 440, length);
    r->Render();
    EXPECT_EQ(r->Clip().SampleCount(), size_t(std::lround(length * 44100))) << length;
    EXPECT_NEAR(r->Clip().Length(), length, 1e-4);
    EXPECT_EQ(r->Clip().Name(), "Blip");
  }
  EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(SoundRecipeTest, PitchSweepsFromStartToEndFrequency) {
  // The sweep is even in musical pitch: f(t) = f0 (f1 / f0)^(t / length), so
  // the first and last tenth of a second average these frequencies.
  auto average = [](double f0, double f1, double t0, double t1) {
    const double k = std::log(f1 / f0);
    return k == 0 ? f0 : f0 * (std::exp(k * t1) - std::exp(k * t0)) / (k * (t1 - t0));
  };
  struct Case {
    Waveform waveform;
    float f0, f1;
  };
  const Case cases[] = {{Waveform::Sine, 200, 800},
                        {Waveform::Square, 800, 200},
                        {Waveform::Triangle, 300, 1200},
                        {Waveform::Saw, 500, 500}};
  for (const auto& c : cases) {
    auto r = Make(c.waveform, c.f0, c.f1, 1.0f);
    r->release = 0;  // keep the last samples loud enough to count
    r->Render();
    const auto s = r->Clip().Samples();
    EXPECT_NEAR(MeasuredFrequency(s, 0.0, 0.1), average(c.f0, c.f1, 0.0, 0.1), 15) << int(c.waveform);
    EXPECT_NEAR(MeasuredFrequency(s, 0.9, 1.0), average(c.f0, c.f1, 0.9, 1.0), 15) << int(c.waveform);
  }
}

TEST_F(SoundRecipeTest, EnvelopeRisesPeaksAtVolumeAndReleasesToSilence) {
  auto r = Make(Waveform::Square, 100, 100, 0.5f);  // square: |sample| is the envelope
  r->attack = 0.1f;
  r->decay = 0.1f;
  r->sustain = 0.5f;
  r->release = 0.1f;
  r->volume = 0.8f;
  r->Render();
  const auto s = r->Clip().Samples();
  auto at = [&](double t) { return std::fabs(s[size_t(t * AudioClip::kSampleRate)]); };
  EXPECT_NEAR(at(0.0), 0.0, 1e-6);
  EXPECT_NEAR(at(0.05), 0.4, 0.01);  // half way up
  EXPECT_NEAR(at(0.1), 0.8, 0.01);   // the peak
  EXPECT_NEAR(at(0.15), 0.6, 0.01);  // half way down to the sustain
  EXPECT_NEAR(at(0.3), 0.4, 0.01);   // sustain x volume
  EXPECT_NEAR(at(0.45), 0.2, 0.01);  // half way through the release
  EXPECT_LT(std::fabs(s.back()), 0.01f);
  for (float v : s) ASSERT_LE(std::fabs(v), 0.8f + 1e-6f);
}

TEST_F(SoundRecipeTest, NoiseIsTheSameOnEveryRender) {
  auto a = Make(Waveform::Noise, 2000, 500, 0.1f), b = Make(Waveform::Noise, 2000, 500, 0.1f);
  a->Render();
  b->Render();
  const auto sa = a->Clip().Samples(), sb = b->Clip().Samples();
  ASSERT_EQ(sa.size(), sb.size());
  EXPECT_TRUE(std::equal(sa.begin(), sa.end(), sb.begin()));
  float lo = 0, hi = 0;
  for (float v : sa) lo = std::min(lo, v), hi = std::max(hi, v);
  EXPECT_LT(lo, -0.1f);  // it is noise, not silence
  EXPECT_GT(hi, 0.1f);
}

TEST_F(SoundRecipeTest, ContentLoadsRecipesAndReportsBadValuesWithoutFailing) {
  TypeRegistry registry;
  RegisterEngineTypes(registry);
  Content content(registry);
  const auto doc = nlohmann::json::parse(R"({"assets": [
    {"type": "SoundRecipe", "name": "Coin", "waveform": "Square", "startFrequency": 900,
     "endFrequency": 1400, "length": 0.12, "attack": 0.002, "decay": 0.03, "sustain": 0.6,
     "release": 0.04, "volume": 0.5},
    {"type": "SoundRecipe", "name": "Silent", "length": -1},
    {"type": "SoundRecipe", "name": "Shrill", "startFrequency": 0, "sustain": 2}]})");
  ASSERT_TRUE(content.AddAssetsJson(doc, "sounds.json"));
  for (auto& a : content.Assets()) a->OnLoaded();
  auto* coin = content.GetAsset<SoundRecipe>("Coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->waveform, Waveform::Square);
  EXPECT_EQ(coin->Clip().SampleCount(), size_t(std::lround(0.12 * 44100)));
  EXPECT_TRUE(content.GetAsset<SoundRecipe>("Silent")->Clip().Empty());
  EXPECT_FALSE(content.GetAsset<SoundRecipe>("Shrill")->Clip().Empty());
  // One line per bad field, naming the recipe and the field.
  std::vector<std::string> errors;
  for (auto& l : Log::Lines())
    if (l.error) errors.push_back(l.text);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("\"Silent\": length"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("\"Shrill\": startFrequency"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("\"Shrill\": sustain"), std::string::npos) << errors[2];

  // A waveform name that does not exist stops the load with the usual message.
  Log::Clear();
  EXPECT_FALSE(content.AddAssetsJson(
      nlohmann::json::parse(R"({"assets": [{"type": "SoundRecipe", "name": "X", "waveform": "Pulse"}]})"),
      "bad.json"));
  ASSERT_EQ(Log::ErrorCount(), 1);
  EXPECT_NE(Log::Lines().back().text.find("waveform"), std::string::npos);
}

TEST_F(SoundRecipeTest, NotesPlayAPhraseStepByStepWithRests) {
  // A = 220 Hz up an octave (12) and a fifth (7), a rest (the pause value), then A again.
  auto r = Make(Waveform::Sine, 220, 220, 9.0f);  // length is ignored for a phrase
  r->notes = {0, 12, SoundRecipe::kRest, 7, 0};
  r->noteLength = 0.2f;
  r->attack = r->release = 0.001f;
  r->sustain = 1;
  r->Render();
  const auto s = r->Clip().Samples();
  ASSERT_EQ(s.size(), 5 * size_t(std::lround(0.2 * 44100)));
  const double want[] = {220, 440, 0, 220 * std::pow(2.0, 7 / 12.0), 220};
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(MeasuredFrequency(s, 0.2 * i + 0.01, 0.2 * i + 0.19), want[i], 12) << "step " << i;
  for (size_t i = size_t(0.4 * 44100) + 1; i < size_t(0.6 * 44100); ++i) ASSERT_EQ(s[i], 0.0f) << i;
  EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(SoundRecipeTest, LayersMixInAndALoopOfLayersIsReportedNotFollowed) {
  TypeRegistry registry;
  RegisterEngineTypes(registry);
  Content content(registry);
  const auto doc = nlohmann::json::parse(R"({"assets": [
    {"type": "SoundRecipe", "name": "Coin", "waveform": "Square", "startFrequency": 100, "endFrequency": 100,
     "length": 0.1, "attack": 0, "decay": 0, "sustain": 1, "release": 0, "volume": 0.5, "layers": ["Chime"]},
    {"type": "SoundRecipe", "name": "Chime", "waveform": "Square", "startFrequency": 100, "endFrequency": 100,
     "length": 0.3, "attack": 0, "decay": 0, "sustain": 1, "release": 0, "volume": 0.3},
    {"type": "SoundRecipe", "name": "Loud", "waveform": "Square", "startFrequency": 100, "endFrequency": 100,
     "length": 0.1, "attack": 0, "decay": 0, "sustain": 1, "release": 0, "volume": 0.8, "layers": ["Loud2"]},
    {"type": "SoundRecipe", "name": "Loud2", "waveform": "Square", "startFrequency": 100, "endFrequency": 100,
     "length": 0.1, "attack": 0, "decay": 0, "sustain": 1, "release": 0, "volume": 0.8, "layers": ["Loud"]}]})");
  ASSERT_TRUE(content.AddAssetsJson(doc, "sounds.json"));
  for (auto& a : content.Assets()) a->OnLoaded();
  // The coin's click and its chime are in phase: 0.5 + 0.3 while both sound, the chime alone after.
  const auto coin = content.GetAsset<SoundRecipe>("Coin")->Clip().Samples();
  ASSERT_EQ(coin.size(), size_t(std::lround(0.3 * 44100)));
  EXPECT_NEAR(std::fabs(coin[100]), 0.8f, 1e-5);
  EXPECT_NEAR(std::fabs(coin[size_t(0.2 * 44100)]), 0.3f, 1e-5);
  // Loud and Loud2 name each other: each is still a sound, clipped to -1..1, and the loop is one line each.
  for (const char* name : {"Loud", "Loud2"}) {
    const auto s = content.GetAsset<SoundRecipe>(name)->Clip().Samples();
    ASSERT_FALSE(s.empty()) << name;
    for (float v : s) ASSERT_LE(std::fabs(v), 1.0f) << name;
  }
  int loops = 0;
  for (auto& l : Log::Lines()) loops += l.error && l.text.find("leads back into itself") != std::string::npos;
  EXPECT_GE(loops, 1);
  EXPECT_LE(loops, 2 * SoundRecipe::kMaxLayerDepth);
}

}  // namespace
}  // namespace eng
