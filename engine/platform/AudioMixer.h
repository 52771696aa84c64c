#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

// Mixes mono clips into the device's buffer: one voice per sound player, each
// with a volume and a pitch (played by linear resampling, so pitch 2 plays
// twice as fast and lasts half as long), under one master volume. Playing on
// a busy voice replaces its clip.
//
// Threads: Play, Stop, SetMasterVolume and Collect run on the main thread and
// Mix on the device's, never at the same time (the back end locks the device
// around the main-thread calls). Mix neither allocates nor frees: samples are
// only let go of in the main-thread calls.
class AudioMixer {
 public:
  explicit AudioMixer(int outputRate = AudioClip::kSampleRate, size_t voices = 64);

  void Play(VoiceId voice, const AudioClip& clip, float volume, float pitch, bool loop);
  void Stop(VoiceId voice);
  void SetPitch(VoiceId voice, float pitch);
  void SetMasterVolume(float volume) { master_ = volume; }
  // Writes frames of interleaved output, every channel carrying the mix,
  // limited to -1..1.
  void Mix(float* out, size_t frames, int channels);
  // Lets go of the samples of voices that have played out (main thread).
  void Collect();

  [[nodiscard]] bool IsPlaying(VoiceId voice) const;
  [[nodiscard]] int OutputRate() const { return outputRate_; }

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const std::vector<float>> keep;  // main thread only
    const float* samples = nullptr;
    size_t length = 0;
    double position = 0;  // in clip samples
    double step = 1;      // clip samples per output frame
    float volume = 1;
    bool loop = false;
    bool active = false;
  };
  Voice* Slot(VoiceId voice);

  int outputRate_;
  float master_ = 1;
  std::vector<Voice> voices_;
};

}  // namespace eng
