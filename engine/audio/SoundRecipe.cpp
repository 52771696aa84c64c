/*
 * Turns a recipe's fields into samples. Render first makes the recipe's own sound with RenderOwn,
 * then adds each layer's clip sample by sample, rendering layers that have none yet, and clamps
 * the sum into the finished clip. RenderOwn checks the fields through Checked, then runs an
 * oscillator and an envelope once per note, or once in all when there are no notes.
 */
#include "engine/audio/SoundRecipe.h"

#include <fmt/format.h>

#include <algorithm>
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
  v.Field("notes", notes);
  v.Field("noteLength", noteLength);
  v.Field("layers", layers);
}

namespace {

// Brings a field into [lo, hi], saying so when it had to.
float Checked(const SoundRecipe& r, const char* field, float value, float lo, float hi, const char* unit) {
  // NaN fails both comparisons, so it goes on to be reported and becomes lo.
  if (value >= lo && value <= hi) return value;
  const float fixed = std::isnan(value) ? lo : (value < lo ? lo : hi);
  Log::Error(fmt::format("SoundRecipe \"{}\": {} must be from {} to {}{} (got {}); using {}", r.Name(), field,
                         lo, hi, unit, value, fixed));
  return fixed;
}

}  // namespace

void SoundRecipe::Render() { Render(0); }

void SoundRecipe::Render(int depth) {
  std::vector<float> out = RenderOwn();
  rendering_ = true;
  for (const Ref<SoundRecipe>& ref : layers) {
    SoundRecipe* layer = ref.get();
    if (!layer) continue;
    // The flag catches a recipe met again below itself; the depth test bounds the recursion for
    // long chains that never repeat.
    if (layer->rendering_ || depth >= kMaxLayerDepth) {
      Log::Error(
          fmt::format("SoundRecipe \"{}\": layers: \"{}\" leads back into itself (or nests over {} deep); "
                      "left out",
                      Name(), layer->Name(), kMaxLayerDepth));
      continue;
    }
    // A layer that already has samples is mixed in as it stands, so changes to its fields are
    // heard here only after its own Render.
    if (layer->Clip().Empty()) layer->Render(depth + 1);
    const auto s = layer->Clip().Samples();
    if (s.size() > out.size()) out.resize(s.size(), 0.0f);
    for (size_t i = 0; i < s.size(); ++i) out[i] += s[i];
  }
  rendering_ = false;
  // Layers add up; the sum must still fit the -1..1 a device takes.
  for (float& v : out) v = std::clamp(v, -1.0f, 1.0f);
  clip_ = AudioClip(Name(), std::move(out));
}

std::vector<float> SoundRecipe::RenderOwn() {
  const bool phrase = !notes.empty();
  const float wanted = phrase ? noteLength : length;
  const char* lengthField = phrase ? "noteLength" : "length";
  // Negated so that NaN is refused along with zero and below; len is a divisor in the sweep.
  if (!(wanted > 0)) {
    Log::Error(fmt::format("SoundRecipe \"{}\": {} must be above 0 seconds (got {}); the clip is silent",
                           Name(), lengthField, wanted));
    return {};
  }
  // The cap covers the whole phrase: 40 notes leave each at most 10 / 40 = 0.25 seconds.
  const float maxStep = phrase ? kMaxLength / float(notes.size()) : kMaxLength;
  const float len = Checked(*this, lengthField, wanted, 0, maxStep, " seconds");
  const float f0 = Checked(*this, "startFrequency", startFrequency, 1, kMaxFrequency, " Hz");
  const float f1 = Checked(*this, "endFrequency", endFrequency, 1, kMaxFrequency, " Hz");
  // Attack, decay and release are each held to the length, but their sum is not, so they may
  // overlap.
  const float a = Checked(*this, "attack", attack, 0, len, " seconds");
  const float d = Checked(*this, "decay", decay, 0, len, " seconds");
  const float s = Checked(*this, "sustain", sustain, 0, 1, "");
  const float rel = Checked(*this, "release", release, 0, len, " seconds");
  const float vol = Checked(*this, "volume", volume, 0, 1, "");

  const double rate = AudioClip::kSampleRate;
  const size_t n = size_t(std::lround(double(len) * rate));
  const size_t steps = phrase ? notes.size() : 1;
  std::vector<float> out(n * steps);
  // xorshift32 from a fixed seed, so a recipe sounds the same on every run.
  uint32_t noiseState = 0x9E3779B9u;
  auto nextNoise = [&noiseState] {
    noiseState ^= noiseState << 13;
    noiseState ^= noiseState >> 17;
    noiseState ^= noiseState << 5;
    return float(double(noiseState) / UINT32_MAX * 2 - 1);
  };
  for (size_t step = 0; step < steps; ++step) {
    double shift = 1;
    if (phrase) {
      // Skipping is enough for silence, because out starts as zeros.
      if (!(notes[step] > kRest)) continue;  // a pause (NaN too)
      // Beyond five octaves either way is a typo; the frequency limits still hold after it.
      shift = std::pow(2.0, std::clamp(double(notes[step]), -60.0, 60.0) / 12.0);
    }
    const double g0 = std::clamp(f0 * shift, 1.0, double(kMaxFrequency));
    const double g1 = std::clamp(f1 * shift, 1.0, double(kMaxFrequency));
    // Each step owns n samples, so note 3 starts at 3 * n whether or not the earlier ones were
    // pauses.
    float* dst = out.data() + step * n;
    double phase = 0;  // 0..1 through the current period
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
      // With attack 0.005, decay 0.05 and sustain 0.7, t = 0.03 is halfway through the decay and
      // gives 1 - 0.3 * 0.5 = 0.85. A zero attack or decay never reaches its division, as its
      // branch cannot be taken.
      double env = s;
      if (t < a)
        env = t / a;
      else if (t < a + d)
        env = 1 - (1 - s) * (t - a) / d;
      // Scales whatever level the envelope has, so a release that overlaps the decay still fades
      // to nothing without a jump.
      if (const double left = len - t; left < rel) env *= left / rel;
      dst[i] = float(wave * env * vol);

      // Equal times give equal ratios: from 440 to 880 Hz the midpoint is about 622, not 660. Both
      // ends are at least 1, so the ratio is finite.
      const double f = g0 * std::pow(g1 / g0, t / len);
      // Phase is summed step by step, not computed from t, so the wave stays continuous while the
      // frequency moves.
      phase += f / rate;
      if (phase >= 1) {
        phase -= std::floor(phase);
        noise = nextNoise();
      }
    }
  }
  return out;
}

}  // namespace eng
