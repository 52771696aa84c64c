/*
 * Forwards a component's play, stop and pitch calls to the current AudioSystem under one voice id.
 * The id is taken at the first Play that gets past its checks and given back in OnDestroy; until
 * then it is 0 and the other calls do nothing.
 */
#include "engine/audio/SoundPlayer.h"

#include "engine/audio/AudioSystem.h"

namespace eng {

void SoundPlayer::VisitFields(FieldVisitor& v) {
  v.Field("clip", clip);
  v.Field("volume", volume);
  v.Field("pitch", pitch);
  v.Field("loop", loop);
  v.Field("playOnEnable", playOnEnable);
}

void SoundPlayer::OnEnable() {
  if (playOnEnable) Play();
}

void SoundPlayer::OnDisable() { Stop(); }

void SoundPlayer::OnDestroy() {
  if (auto* audio = AudioSystem::Current(); audio && voice_) audio->ReleaseVoice(voice_);
  voice_ = 0;
}

void SoundPlayer::Play() {
  AudioSystem* audio = AudioSystem::Current();
  if (!audio || !clip || !IsActiveAndEnabled()) return;
  if (!voice_) voice_ = audio->NewVoice();
  audio->Play(voice_, clip->Clip(), volume, pitch, loop);
}

void SoundPlayer::Stop() {
  if (auto* audio = AudioSystem::Current(); audio && voice_) audio->Stop(voice_);
}

void SoundPlayer::SetPitch(float p) {
  // Stored even while silent, so the next Play starts at this pitch.
  pitch = p;
  if (auto* audio = AudioSystem::Current(); audio && voice_) audio->SetPitch(voice_, p);
}

bool SoundPlayer::IsPlaying() const {
  const AudioSystem* audio = AudioSystem::Current();
  return audio && voice_ && audio->IsPlaying(voice_);
}

}  // namespace eng
