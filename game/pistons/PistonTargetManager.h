#pragma once
#include "engine/core/GameEvent.h"
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"

namespace game {

// Sits on the gear machine and tells the level's pistons where to run.
class PistonTargetManager : public eng::Component {
 public:
  ENG_TYPE(PistonTargetManager)
  void Start() override;

  static inline eng::GameEvent<eng::Transform*> OnTargetHere;

 private:
  eng::Routine AnnounceTarget();
};

}  // namespace game
