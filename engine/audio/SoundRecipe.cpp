#include "engine/audio/SoundRecipe.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/core/Log.h"

namespace eng {

void SoundRecipe::VisitFields(FieldVisitor& v) {
  v.Field("waveform", waveform);
  v.Field("startFrequency", startFrequency);
  v.Field("endFrequency", endFrequency);
  v.Field("length", length);
  v.Field("attack", attack);
  v.Field("decay", decay);
  v.Field("sustain", sustain);
  v.Field("release", release);
  v.Field("volume", volume);
}

namespace {

// Brings a field into [lo, hi], saying so when it had to.
float Checked(const SoundRecipe& r, const char* field, float value, float lo, float hi, const char* unit) {
  if (value >= lo && value <= hi) return value;
  const float fixed = std::isnan(value) ? lo : (value < lo ? lo : hi);
  Log::Error(fmt::format("SoundRecipe \"{}\": {} must be from {} to {}{} (got {}); using {}", r.Name(), field,
                         lo, hi, unit, value, fixed));
  return fixed;
}

}  // namespace

void SoundRecipe::Render() {
  if (!(length > 0)) {
    Log::Error(fmt::format("SoundRecipe \"{}\": length must be above 0 seconds (got {}); the clip is silent",
                           Name(), length));
    clip_ = AudioClip(Name(), {});
    return;
  }
  const float len = Checked(*this, "length", length, 0, kMaxLength, " seconds");
  const float f0 = Checked(*this, "startFrequency", startFrequency, 1, kMaxFrequency, " Hz");
  const float f1 = Checked(*this, "endFrequency", endFrequency, 1, kMaxFrequency, " Hz");
  const float a = Checked(*this, "attack", attack, 0, len, " seconds");
  const float d = Checked(*this, "decay", decay, 0, len, " seconds");
  const float s = Checked(*this, "sustain", sustain, 0, 1, "");
  const float rel = Checked(*this, "release", release, 0, len, " seconds");
  const float vol = Checked(*this, "volume", volume, 0, 1, "");

  const double rate = AudioClip::kSampleRate;
  const size_t n = size_t(std::lround(double(len) * rate));
  std::vector<float> out(n);
  double phase = 0;  // 0..1 through the current period
  // xorshift32 from a fixed seed, so a recipe sounds the same on every run.
  uint32_t noiseState = 0x9E3779B9u;
  auto nextNoise = [&noiseState] {
    noiseState ^= noiseState << 13;
    noiseState ^= noiseState >> 17;
    noiseState ^= noiseState << 5;
    return float(double(noiseState) / UINT32_MAX * 2 - 1);
  };
  float noise = nextNoise();
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / rate;
    double wave = 0;
    switch (waveform) {
      case Waveform::Sine:
        wave = std::sin(2 * std::numbers::pi * phase);
        break;
      case Waveform::Square:
        wave = phase < 0.5 ? 1 : -1;
        break;
      case Waveform::Triangle:
        wave = 1 - 4 * std::fabs(phase - 0.5);
        break;
      case Waveform::Saw:
        wave = 2 * phase - 1;
        break;
      case Waveform::Noise:
        wave = noise;
        break;
    }
    double env = s;
    if (t < a)
      env = t / a;
    else if (t < a + d)
      env = 1 - (1 - s) * (t - a) / d;
    if (const double left = len - t; left < rel) env *= left / rel;
    out[i] = float(wave * env * vol);

    const double f = f0 * std::pow(double(f1) / f0, t / len);
    phase += f / rate;
    if (phase >= 1) {
      phase -= std::floor(phase);
      noise = nextNoise();
    }
  }
  clip_ = AudioClip(Name(), std::move(out));
}

}  // namespace eng
