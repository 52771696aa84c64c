#pragma once
#include "engine/core/GameEvent.h"
#include "engine/scene/Component.h"

namespace game {

// Shows the endurance bar (child 0) when the race starts; it stays shown.
class EnduranceBarActivater : public eng::Component {
 public:
  ENG_TYPE(EnduranceBarActivater)
  void OnEnable() override;
  void OnDisable() override;

  void BarActivater();

 private:
  eng::Connection raceStartConnection_;
};

}  // namespace game
