#pragma once
#include <vector>

#include "game/core/AudioEvent.h"
#include "game/core/GameController.h"

namespace game {

// The arcade idle level's game controller: timings shared by every zone, the
// take and hand-over sounds, and the completion check over the buildings.
class ArcadeIdleGameController : public GameController {
 public:
  ENG_TYPE(ArcadeIdleGameController)
  void VisitFields(eng::FieldVisitor& v) override;
  void Awake() override;
  // Reports content the mode cannot play as meant, once.
  void Start() override;

  static inline eng::Ref<ArcadeIdleGameController> instance;

  // Completes the level when no building still needs anything; true then.
  bool CheckBuildings();
  // Plays on the controller's audio source with host; unset sounds are silent.
  void Play(AudioEvent* sound, eng::Component* host);
  // The level's collect time, or the default without a controller.
  [[nodiscard]] static float CollectTime() { return instance ? instance->resourceCollectTime : 0.2f; }

  std::vector<eng::Ref<eng::GameObject>> buildingTargets;
  float resourceCollectTime = 0.2f;
  float resourceCreationTime = 1;
  float zoneFillSpeed = 360;
  eng::Ref<AudioEvent> collectAudio, dropAudio;
};

}  // namespace game
