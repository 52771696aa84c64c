/*
 * Creates the mode's merge objects from templates and starts the run. CreatedObject picks a
 * template by object name, places it, and activates the wanted level; a failure on the way gives
 * null, which callers must handle. StartGameButton sets slideActive, which the player character
 * reads each frame, and switches on the player camera.
 */
#include "game/modes/runner_merge/RunnerMergeGameManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/Data.h"
#include "game/modes/runner_merge/RunnerMergeGateController.h"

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

eng::GameObject* RunnerMergeGameManager::CreatedObject(const std::string& objectName, int objectLevel,
                                                       glm::vec3 gatePosition) {
  const eng::TemplateRef* prefab = objectName == Data::ObjectType1   ? &ObjectType1
                                   : objectName == Data::ObjectType2 ? &ObjectType2
                                                                     : nullptr;
  if (!prefab || !prefab->IsSet()) {
    eng::Log::Error("RunnerMergeGameManager " + gameObject()->Path() + ": no template for \"" + objectName +
                    "\"");
    return nullptr;
  }
  // The quaternion's first value is w, so this is the identity: the object is created unrotated.
  eng::GameObject* go = GetEngine().Instantiate(prefab->name, gatePosition, glm::quat(1, 0, 0, 0));
  if (!go) return nullptr;  // the loader said why
  auto* piece = go->GetComponent<RunnerMergeGateController>();
  if (!piece) {
    eng::Log::Error("RunnerMergeGameManager " + gameObject()->Path() + ": template \"" + prefab->name +
                    "\" has no RunnerMergeGateController");
    // The object is already in the scene by now, so it must be destroyed or it would stay there
    // without an owner.
    GetEngine().Destroy(go);
    return nullptr;
  }
  // Levels start at 1 and ActivateGate's index at 0: level 3 activates index 2.
  piece->ActivateGate(objectLevel - 1);
  return go;
}

void RunnerMergeGameManager::StartGameButton() {
  // Set before the camera is looked at, so a missing camera is logged but does not hold up the
  // run.
  slideActive = true;
  if (playerCam)
    playerCam->SetActive(true);
  else
    eng::Log::Error("RunnerMergeGameManager " + gameObject()->Path() + ": no playerCam to switch to");
}

}  // namespace game
