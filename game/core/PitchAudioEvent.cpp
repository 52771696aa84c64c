/*
 * Plays a clip at the current pitch, then starts a routine that raises the pitch for the next play
 * and resets it after a quiet spell. Each play stops the routine before it, so during a quick
 * series only the last one reaches its reset.
 */
#include "game/core/PitchAudioEvent.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/GameController.h"

namespace game {

void PitchAudioEvent::VisitFields(eng::FieldVisitor& v) {
  v.Field("clips", clips);
  v.Field("volume", volume);
  v.Field("startPitch", startPitch);
  v.Field("endPitch", endPitch);
  v.Field("pitchIncrease", pitchIncrease);
  v.Field("pitchDuration", pitchDuration);
}

void PitchAudioEvent::Play(eng::SoundPlayer* audioSource, eng::Component*) {
  if (clips.empty() || !audioSource) return;
  audioSource->clip = PickClip(clips);
  audioSource->volume = volume;
  audioSource->pitch = currentPitch;
  audioSource->Play();

  if (pitchCoroutine) {
    // It may have ended with an earlier scene's controller; ids are never reused, so this is harmless.
    if (auto* e = eng::Engine::Current()) e->StopRoutine(pitchCoroutine);
    pitchCoroutine = 0;
  }
  GameController* host = GameController::instance.get();
  if (!host) {
    // Logged once per asset; the clip has already been started by now.
    if (!reportedNoHost_)
      eng::Log::Error("PitchAudioEvent \"" + Name() +
                      "\": no game controller to run the pitch routine on; the pitch does not climb");
    reportedNoHost_ = true;
    return;
  }
  pitchCoroutine = host->StartRoutine(ChangePitch());
}

// Leaves the pitch and its routine alone, so the climb goes on after a stop.
void PitchAudioEvent::Stop(eng::SoundPlayer* audioSource, eng::Component*) {
  if (!clips.empty() && audioSource) audioSource->Stop();
}

eng::Routine PitchAudioEvent::ChangePitch() {
  // With the defaults a quick series is heard at 1, 1.01, 1.02 and so on, capped at 1.4.
  currentPitch = std::min(currentPitch + pitchIncrease, endPitch);
  co_await eng::WaitSeconds(pitchDuration);
  currentPitch = startPitch;
  pitchCoroutine = 0;
}

}  // namespace game
