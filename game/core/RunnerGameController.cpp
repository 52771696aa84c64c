/*
 * Adds a bank of named sounds to the base controller and plays them through the one sound player
 * it inherits.
 */
#include "game/core/RunnerGameController.h"

namespace game {

void RunnerGameController::VisitFields(eng::FieldVisitor& v) {
  GameController::VisitFields(v);
  v.Field("collectableSound", collectableSound);
  v.Field("obstacleSound", obstacleSound);
  v.Field("carCrashSound", carCrashSound);
  v.Field("cleanGateSound", cleanGateSound);
  v.Field("nitroGateSound", nitroGateSound);
  v.Field("poolGateSound", poolGateSound);
  v.Field("positiveGateSound", positiveGateSound);
  v.Field("negativeGateSound", negativeGateSound);
  v.Field("shootGateSound", shootGateSound);
  v.Field("skarnSound", skarnSound);
  v.Field("levelEndSound", levelEndSound);
  v.Field("paintGateSound", paintGateSound);
  v.Field("tireGateSound", tireGateSound);
  v.Field("rankUpSound", rankUpSound);
  v.Field("oilGateSound", oilGateSound);
}

void RunnerGameController::Awake() {
  // The base runs first so that the duplicate test below has its result; a duplicate must not
  // replace the registered instance.
  GameController::Awake();
  if (IsDuplicate()) return;
  // This is the class's own static, which hides the base one of the same name.
  instance = this;
}

void RunnerGameController::PlaySound(AudioEvent* sound) {
  if (sound && audioSource) sound->Play(audioSource.get());
}

}  // namespace game
