#pragma once
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace game {

// One frame after its first frame, loads the level scene of the saved level
// (nothing when that is already the active scene).
class LevelController : public eng::Component {
 public:
  ENG_TYPE(LevelController)
  void Start() override;
  void StopLoadRoutine();

  bool isNextSceneLoaded = false;

 private:
  eng::Routine LoadAfterAFrame();
  void LoadStep();
};

}  // namespace game
