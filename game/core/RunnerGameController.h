#pragma once
#include "game/core/AudioEvent.h"
#include "game/core/GameController.h"

namespace game {

// The car runner's controller: the game controller plus the sound bank that
// the car, gates, projectiles and obstacles play on its one sound player.
class RunnerGameController : public GameController {
 public:
  ENG_TYPE(RunnerGameController)
  void VisitFields(eng::FieldVisitor& v) override;
  void Awake() override;

  static inline eng::Ref<RunnerGameController> instance;

  eng::Ref<AudioEvent> collectableSound, obstacleSound, carCrashSound, cleanGateSound, nitroGateSound,
      poolGateSound, positiveGateSound, negativeGateSound, shootGateSound, skarnSound, levelEndSound,
      paintGateSound, tireGateSound, rankUpSound, oilGateSound;

  // Plays one bank sound on audioSource; an unset sound or player is silent.
  void PlaySound(AudioEvent* sound);

 protected:
  void PlayLevelEndSound() override { PlaySound(levelEndSound.get()); }
};

}  // namespace game
