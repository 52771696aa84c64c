/*
 * Publishes the controller as the mode's shared instance and plays its sounds.
 */
#include "game/modes/merge_gate/MergeGateGameController.h"

namespace game {

void MergeGateGameController::VisitFields(eng::FieldVisitor& v) {
  GameController::VisitFields(v);
  v.Field("gateSelectSound", gateSelectSound);
  v.Field("gateDropSound", gateDropSound);
}

void MergeGateGameController::Awake() {
  GameController::Awake();
  // A duplicate leaves here, so it never replaces the instance already published.
  if (IsDuplicate()) return;
  instance = this;
}

void MergeGateGameController::Play(AudioEvent* sound, eng::Component* host) {
  if (sound && audioSource) sound->Play(audioSource.get(), host);
}

}  // namespace game
