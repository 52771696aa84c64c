#include "game/modes/runner_merge/RunnerMergeGameManager.h"

#include "engine/core/Log.h"

namespace game {

void RunnerMergeGameManager::VisitFields(eng::FieldVisitor& v) {
  v.Field("ObjectType2", ObjectType2);
  v.Field("ObjectType1", ObjectType1);
  v.Field("Grid", Grid);
  v.Field("currentObjectType1", currentObjectType1);
  v.Field("currentObjectType2", currentObjectType2);
  v.Field("slideActive", slideActive);
  v.Field("playerCam", playerCam);
}

void RunnerMergeGameManager::VisitOperations(eng::OperationVisitor& v) {
  v.Operation("StartGameButton", [this] { StartGameButton(); });
}

void RunnerMergeGameManager::StartGameButton() {
  slideActive = true;
  if (playerCam)
    playerCam->SetActive(true);
  else
    eng::Log::Error("RunnerMergeGameManager " + gameObject()->Path() + ": no playerCam to switch to");
}

}  // namespace game
