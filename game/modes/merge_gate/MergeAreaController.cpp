/*
 * Registers the grid as the scene's single merge area and supplies the template for bought gates,
 * while the base class finds the slot.
 */
#include "game/modes/merge_gate/MergeAreaController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace game {

void MergeAreaController::VisitFields(eng::FieldVisitor& v) { v.Field("objectPrefab", objectPrefab); }

void MergeAreaController::Awake() {
  // The first one to wake stays; a later one removes only its own component and leaves its game
  // object in place.
  if (instance && instance.get() != this) {
    GetEngine().Destroy(this);
    return;
  }
  instance = this;
}

MergePiece* MergeAreaController::CreateNewGate() {
  if (!objectPrefab.IsSet()) {
    eng::Log::Error("MergeAreaController \"" + gameObject()->Path() + "\": no objectPrefab; nothing bought");
    return nullptr;
  }
  return MergeArea::CreateNewGate(objectPrefab.name);
}

void MergeAreaController::OnHoldersCollected() { HoldersCollected.Raise(); }

}  // namespace game
