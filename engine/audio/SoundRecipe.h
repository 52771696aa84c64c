#pragma once
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/data/Asset.h"
#include "engine/data/FieldVisitor.h"

namespace eng {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

template <>
struct EnumTraits<Waveform> {
  static constexpr std::string_view names[] = {"Sine", "Square", "Triangle", "Saw", "Noise"};
};

// A synthesised sound: one oscillator whose frequency sweeps from
// startFrequency to endFrequency over the clip (evenly in musical pitch, so a
// sweep sounds like a steady glide), shaped by an attack / decay / sustain /
// release envelope. The release is the last `release` seconds of `length`.
// Noise holds each random value for one period, so its frequency sets how
// bright it sounds; its samples are the same on every run.
//
// With `notes` the recipe is a phrase: each entry plays the sound above for
// noteLength seconds (length is then ignored), its frequencies shifted by that
// many semitones; an entry of kRest or below is a silent step. `layers` are
// other recipes mixed in from the start (a coin's chime over its click, the
// drums under a tune); the clip lasts as long as its longest part.
//
// The clip is rendered once all assets are loaded. A value out of range is
// reported as one error line naming the asset and the field and is brought
// into range; a recipe never fails the content load.
class SoundRecipe : public Asset {
 public:
  ENG_TYPE(SoundRecipe)
  static constexpr float kMaxLength = 10.0f;  // seconds; a typo must not allocate gigabytes
  static constexpr float kMaxFrequency = AudioClip::kSampleRate / 2.0f;
  static constexpr float kRest = -100;      // a note entry this low is a pause
  static constexpr int kMaxLayerDepth = 8;  // layers of layers; deeper is a loop in the content

  void VisitFields(FieldVisitor& v) override;
  void OnLoaded() override { Render(); }

  // Renders the clip from the fields as they are now (tools and tests call it
  // after changing fields).
  void Render();
  // The rendered clip, named after this asset; empty before Render.
  [[nodiscard]] const AudioClip& Clip() const { return clip_; }

  Waveform waveform = Waveform::Sine;
  float startFrequency = 440;  // Hz
  float endFrequency = 440;    // Hz
  float length = 0.2f;         // seconds
  float attack = 0.005f;       // seconds
  float decay = 0.05f;         // seconds
  float sustain = 0.7f;        // 0..1 of the peak
  float release = 0.05f;       // seconds
  float volume = 0.8f;         // 0..1 peak amplitude
  std::vector<float> notes;    // semitones above the frequencies, one per step
  float noteLength = 0.25f;    // seconds per note
  std::vector<Ref<SoundRecipe>> layers;

 private:
  void Render(int depth);
  // Samples of this recipe alone (no layers), values brought into range.
  [[nodiscard]] std::vector<float> RenderOwn();

  AudioClip clip_;
  bool rendering_ = false;  // on the way down its own layers: met again, they loop
};

}  // namespace eng
