#pragma once
#include <vector>

#include "engine/audio/SoundRecipe.h"
#include "engine/core/Routine.h"
#include "engine/data/FieldVisitor.h"
#include "game/core/AudioEvent.h"

namespace game {

// Plays one of its clips at random with a pitch that climbs by pitchIncrease
// with every play (up to endPitch) and falls back to startPitch once
// pitchDuration seconds of game time pass without a play, so a quick series
// of pickups sounds rising. The pitch belongs to the asset: every component
// playing it shares one climb. The fall-back routine runs on the registered
// game controller and so ends with its scene; a raised pitch then carries
// over until a quiet spell in the next scene.
class PitchAudioEvent : public AudioEvent {
 public:
  ENG_TYPE(PitchAudioEvent)
  void VisitFields(eng::FieldVisitor& v) override;
  void OnLoaded() override { currentPitch = startPitch; }
  using AudioEvent::Play;
  using AudioEvent::Stop;
  void Play(eng::SoundPlayer* audioSource, eng::Component* monoBehaviour) override;
  void Stop(eng::SoundPlayer* audioSource, eng::Component* monoBehaviour) override;

  // Raises the pitch for the next play, waits out pitchDuration, falls back.
  eng::Routine ChangePitch();

  // Pitch of the next play.
  [[nodiscard]] float CurrentPitch() const { return currentPitch; }

  std::vector<eng::Ref<eng::SoundRecipe>> clips;
  float volume = 0.7f;
  float startPitch = 1;
  float endPitch = 1.4f;
  float pitchIncrease = 0.01f;
  float pitchDuration = 2;

 private:
  float currentPitch = 1;
  eng::RoutineId pitchCoroutine = 0;
  bool reportedNoHost_ = false;
};

}  // namespace game
