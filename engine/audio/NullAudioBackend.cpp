/*
 * Turns plays and stops into events stamped with the current master volume, which Record keeps
 * until the store is full. Pitch takes a second path: Play and SetPitch write the per-voice table
 * that PitchOf reads, and Clear leaves that table alone.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <cstring>

namespace eng {

void NullAudioBackend::Play(VoiceId voice, const AudioClip& clip, float volume, float pitch, bool loop) {
  Event e;
  e.kind = Event::Kind::Play;
  e.voice = voice;
  e.volume = volume;
  e.pitch = pitch;
  e.loop = loop;
  e.masterVolume = masterVolume_;
  // Cut before the copy, as clipName has no room beyond kMaxNameLength and no terminator: a
  // 60-character name keeps its first 47.
  e.clipNameLength = std::min(clip.Name().size(), kMaxNameLength);
  std::memcpy(e.clipName.data(), clip.Name().data(), e.clipNameLength);
  Record(e);
  SetPitch(voice, pitch);
}

void NullAudioBackend::SetPitch(VoiceId voice, float pitch) {
  for (auto& [id, p] : pitches_)
    if (id == voice) {
      p = pitch;
      return;
    }
  pitches_.emplace_back(voice, pitch);
}

float NullAudioBackend::PitchOf(VoiceId voice) const {
  for (auto& [id, p] : pitches_)
    if (id == voice) return p;
  return 0;
}

void NullAudioBackend::Stop(VoiceId voice) {
  Event e;
  e.kind = Event::Kind::Stop;
  e.voice = voice;
  e.masterVolume = masterVolume_;
  Record(e);
}

std::vector<NullAudioBackend::Event> NullAudioBackend::Plays() const {
  std::vector<Event> out;
  for (auto& e : events_)
    if (e.kind == Event::Kind::Play) out.push_back(e);
  return out;
}

void NullAudioBackend::Record(const Event& e) {
  if (events_.size() < kCapacity)
    events_.push_back(e);
  else
    ++dropped_;
}

}  // namespace eng
