#pragma once
#include <cstdint>

#include "engine/audio/AudioClip.h"

namespace eng {

// One playing sound of one sound player; ids are never reused within a run.
using VoiceId = uint32_t;

// Where the audio system sends sounds: a device mixer, or the null back end of
// headless runs. Called on the main thread only. A back end that mixes on its
// own thread takes what it needs here and hands it over (the samples through
// AudioClip::Pcm(), which stays valid for as long as the back end holds it).
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts clip on voice from its first sample, replacing whatever that voice
  // was playing. volume 0..1 (before the master volume); pitch > 0 scales the
  // playback rate (2 = an octave up and half as long); loop repeats the clip
  // until Stop.
  virtual void Play(VoiceId voice, const AudioClip& clip, float volume, float pitch, bool loop) = 0;
  // Changes the playback rate of a playing voice from its current sample on
  // (an engine hum following the car); a voice that is not playing is ignored.
  virtual void SetPitch(VoiceId voice, float pitch) = 0;
  // Silences voice at once; a voice that is not playing is ignored.
  virtual void Stop(VoiceId voice) = 0;
  // 0..1, multiplies every voice, playing ones included.
  virtual void SetMasterVolume(float volume) = 0;
};

}  // namespace eng
