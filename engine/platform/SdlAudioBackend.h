#pragma once
#include <cstdint>

#include "engine/audio/AudioBackend.h"
#include "engine/platform/AudioMixer.h"

namespace eng {

// Sound through SDL's audio device, mixed by AudioMixer in the device's
// callback. When no device opens (no sound server, no card) it says so in one
// log line and plays silently; the game never notices. SDL_AUDIODRIVER picks
// the driver as usual ("dummy" for tests).
class SdlAudioBackend : public AudioBackend {
 public:
  SdlAudioBackend();
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  void Play(VoiceId voice, const AudioClip& clip, float volume, float pitch, bool loop) override;
  void Stop(VoiceId voice) override;
  void SetPitch(VoiceId voice, float pitch) override;
  void SetMasterVolume(float volume) override;
  // Frees the samples of sounds that have played out; call once a frame.
  void Collect();

  [[nodiscard]] bool IsOpen() const { return device_ != 0; }

 private:
  static void Callback(void* self, uint8_t* stream, int bytes);
  void Lock() const;
  void Unlock() const;

  uint32_t device_ = 0;
  int channels_ = 2;
  bool started_ = false;
  AudioMixer mixer_;
};

}  // namespace eng
