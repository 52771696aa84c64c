/*
 * Rebuilds a saved gate by instantiating the area controller's template and giving it the saved
 * version; the base class then seats it.
 */
#include "game/modes/merge_gate/HolderController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/modes/merge_gate/MergeAreaController.h"
#include "game/modes/merge_gate/MergeGateController.h"

namespace game {

int HolderController::VersionCount() const { return MergeGateController::kVersions; }

// The type is ignored because TypeCount stays at one here. The area registers itself in Awake,
// ahead of the restore in Start. On null the base leaves the stored pair as it was.
MergePiece* HolderController::MakeSavedObject(int, int version) {
  MergeAreaController* area = MergeAreaController::instance.get();
  if (!area || !area->objectPrefab.IsSet()) {
    eng::Log::Error("Holder \"" + gameObject()->Path() + "\": no MergeAreaController with a gate template; " +
                    "its saved gate is not rebuilt");
    return nullptr;
  }
  eng::GameObject* go =
      GetEngine().Instantiate(area->objectPrefab.name, transform().Position(), glm::quat(1, 0, 0, 0));
  auto* piece = go ? go->GetComponent<MergePiece>() : nullptr;
  if (!piece) {
    if (go) GetEngine().Destroy(go);
    return nullptr;
  }
  // Must happen before the piece is returned: seating saves the pair again, so a stored (1, 4)
  // would otherwise be overwritten with the template's own version.
  piece->ActivateGate(version);
  return piece;
}

}  // namespace game
