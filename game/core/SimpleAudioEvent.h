#pragma once
#include <vector>

#include "engine/audio/SoundRecipe.h"
#include "engine/data/FieldVisitor.h"
#include "game/core/AudioEvent.h"

namespace game {

// Plays one of its clips, chosen at random, with a fixed volume and pitch.
// With no clips it neither plays nor stops anything.
class SimpleAudioEvent : public AudioEvent {
 public:
  ENG_TYPE(SimpleAudioEvent)
  void VisitFields(eng::FieldVisitor& v) override;
  using AudioEvent::Play;
  using AudioEvent::Stop;
  void Play(eng::SoundPlayer* audioSource, eng::Component* monoBehaviour) override;
  void Stop(eng::SoundPlayer* audioSource, eng::Component* monoBehaviour) override;

  std::vector<eng::Ref<eng::SoundRecipe>> clips;
  float volume = 0.7f;
  float pitch = 1;
};

}  // namespace game
