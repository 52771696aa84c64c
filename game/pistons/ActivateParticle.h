#pragma once
#include "engine/core/GameEvent.h"
#include "engine/scene/Component.h"

namespace game {

// Switches its child 0 (an effect) on once the race starts.
class ActivateParticle : public eng::Component {
 public:
  ENG_TYPE(ActivateParticle)
  void OnEnable() override;
  void OnDisable() override;

  void Activate();

 private:
  eng::Connection raceStartConnection;
};

}  // namespace game
