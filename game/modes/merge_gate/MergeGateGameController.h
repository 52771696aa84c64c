#pragma once
#include "game/core/AudioEvent.h"
#include "game/core/GameController.h"

namespace game {

// The merge gate level's game controller: the plain one plus the pick-up and drop sounds.
class MergeGateGameController : public GameController {
 public:
  ENG_TYPE(MergeGateGameController)
  void VisitFields(eng::FieldVisitor& v) override;
  void Awake() override;

  static inline eng::Ref<MergeGateGameController> instance;

  // Plays on the controller's audio source with the gate as host; unset sounds are silent.
  void Play(AudioEvent* sound, eng::Component* host);

  eng::Ref<AudioEvent> gateSelectSound, gateDropSound;
};

}  // namespace game
