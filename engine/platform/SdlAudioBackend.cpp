/*
 * Plays game sounds by letting SDL's audio thread pull samples from one AudioMixer. The
 * constructor opens the device, builds the mixer for the rate it got and only then unpauses it.
 * From there Callback runs on SDL's thread, while the game's calls change the same mixer under the
 * device lock. Without a device, Play, Stop, SetPitch and Collect return at once.
 */
#include "engine/platform/SdlAudioBackend.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace eng {

SdlAudioBackend::SdlAudioBackend() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently");
    return;
  }
  started_ = true;
  SDL_AudioSpec want{}, have{};
  want.freq = AudioClip::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioBackend::Callback;
  want.userdata = this;
  // Rate and channel count may differ from the request, so have is what counts below; the sample
  // format may not, which lets Callback write floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device_ == 0) {
    Log::Info(std::string("Audio: cannot open a sound device (") + SDL_GetError() + "); playing silently");
    return;
  }
  channels_ = have.channels;
  mixer_ = AudioMixer(have.freq);
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (started_ && SDL_WasInit(0) == 0) SDL_Quit();
}

void SdlAudioBackend::Callback(void* self, uint8_t* stream, int bytes) {
  auto* b = static_cast<SdlAudioBackend*>(self);
  // Stereo example: 8192 bytes / 4 / 2 = 1024 frames.
  const size_t frames = size_t(bytes) / sizeof(float) / size_t(b->channels_);
  b->mixer_.Mix(reinterpret_cast<float*>(stream), frames, b->channels_);
}

void SdlAudioBackend::Lock() const {
  if (device_) SDL_LockAudioDevice(device_);
}

void SdlAudioBackend::Unlock() const {
  if (device_) SDL_UnlockAudioDevice(device_);
}

void SdlAudioBackend::Play(VoiceId voice, const AudioClip& clip, float volume, float pitch, bool loop) {
  if (!device_) return;
  Lock();
  mixer_.Play(voice, clip, volume, pitch, loop);
  Unlock();
}

void SdlAudioBackend::Stop(VoiceId voice) {
  if (!device_) return;
  Lock();
  mixer_.Stop(voice);
  Unlock();
}

void SdlAudioBackend::SetPitch(VoiceId voice, float pitch) {
  if (!device_) return;
  Lock();
  mixer_.SetPitch(voice, pitch);
  Unlock();
}

// No early return here: without a device Lock does nothing and the mixer still takes the volume.
void SdlAudioBackend::SetMasterVolume(float volume) {
  Lock();
  mixer_.SetMasterVolume(volume);
  Unlock();
}

void SdlAudioBackend::Collect() {
  if (!device_) return;
  Lock();
  mixer_.Collect();
  Unlock();
}

}  // namespace eng
