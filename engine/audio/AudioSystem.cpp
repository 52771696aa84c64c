/*
 * Keeps a table of voices beside the back end, so whether a sound still plays is worked out from
 * the engine's unscaled clock instead of asking the device. Play adds or reuses a voice's entry,
 * Stop silences it but keeps the entry, and ReleaseVoice drops it.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
AudioSystem* gCurrentAudio = nullptr;
// Process-wide, so a player still holding an id from an earlier system never
// addresses somebody else's voice in a later one.
VoiceId gLastVoice = 0;
}  // namespace

AudioSystem::AudioSystem(Engine& engine, AudioBackend& backend) : engine_(engine), backend_(backend) {
  voices_.reserve(64);  // a scene's players; more only grow it once
  backend_.SetMasterVolume(masterVolume_);
  engine_.AddSystem(this);
  gCurrentAudio = this;
}

AudioSystem::~AudioSystem() {
  for (auto& v : voices_)
    if (v.sounding) backend_.Stop(v.id);
  engine_.RemoveSystem(this);
  // A newer system may be current by now and must stay so.
  if (gCurrentAudio == this) gCurrentAudio = nullptr;
}

AudioSystem* AudioSystem::Current() { return gCurrentAudio; }

void AudioSystem::SetMasterVolume(float volume) {
  // NaN fails the comparison and becomes 0; std::clamp alone would let it through.
  masterVolume_ = volume > 0 ? std::min(volume, 1.0f) : 0.0f;
  backend_.SetMasterVolume(masterVolume_);
}

// Ids start at 1, leaving 0 for no voice, which Play refuses.
VoiceId AudioSystem::NewVoice() { return ++gLastVoice; }

AudioSystem::Voice* AudioSystem::Find(VoiceId id) {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const AudioSystem::Voice* AudioSystem::Find(VoiceId id) const {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

void AudioSystem::Play(VoiceId voice, const AudioClip& clip, float volume, float pitch, bool loop) {
  if (voice == 0 || clip.Empty()) return;
  volume = volume > 0 ? std::min(volume, 1.0f) : 0.0f;
  pitch = std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch);
  Voice* v = Find(voice);
  if (!v) {
    voices_.push_back({voice});
    v = &voices_.back();
  }
  v->sounding = true;
  v->loop = loop;
  // A 2 s clip at pitch 0.5 ends 4 s from now; the clamp keeps the divisor above zero.
  v->endsAt = engine_.GetTime().unscaledTime + clip.Length() / pitch;
  backend_.Play(voice, clip, volume, pitch, loop);
}

void AudioSystem::SetPitch(VoiceId voice, float pitch) {
  Voice* v = Find(voice);
  if (!v || !v->sounding) return;
  pitch = std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch);
  backend_.SetPitch(voice, pitch);
}

void AudioSystem::Stop(VoiceId voice) {
  Voice* v = Find(voice);
  // A one-shot that ran out still counts as sounding, so the back end may get a Stop it ignores.
  if (!v || !v->sounding) return;
  v->sounding = false;
  backend_.Stop(voice);
}

bool AudioSystem::IsPlaying(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v && v->sounding && (v->loop || engine_.GetTime().unscaledTime < v->endsAt);
}

void AudioSystem::ReleaseVoice(VoiceId voice) {
  // Must come before the erase: Stop needs the entry to reach the back end.
  Stop(voice);
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

}  // namespace eng
