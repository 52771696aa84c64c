/*
 * Plays one of its clips at a fixed volume and pitch.
 */
#include "game/core/SimpleAudioEvent.h"

namespace game {

void SimpleAudioEvent::VisitFields(eng::FieldVisitor& v) {
  v.Field("clips", clips);
  v.Field("volume", volume);
  v.Field("pitch", pitch);
}

void SimpleAudioEvent::Play(eng::SoundPlayer* audioSource, eng::Component*) {
  if (clips.empty() || !audioSource) return;
  audioSource->clip = PickClip(clips);
  // Volume and pitch are set on every play because another event may have left its own values on
  // the same player.
  audioSource->volume = volume;
  audioSource->pitch = pitch;
  audioSource->Play();
}

void SimpleAudioEvent::Stop(eng::SoundPlayer* audioSource, eng::Component*) {
  if (!clips.empty() && audioSource) audioSource->Stop();
}

}  // namespace game
