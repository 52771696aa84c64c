#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/modes/merge_core/MergeHolder.h"
#include "game/modes/merge_core/MergePiece.h"

namespace game {

// The pointer side of a merge grid: collects the holders on its first frame
// (every active object tagged "Holder", scene order) and runs one pointer
// branch per late frame: a press lifts the gate of the holder under it (only
// on the gameplay screen, and only when the UI did not take the press), a held
// pointer drags it, a release drops it. Both merge modes derive their area
// controller from this (and register it as the scene's singleton themselves).
//
// Hooks (override in a mode):
//   OnHoldersCollected  after the first-frame collection (runner: its event)
//   OnHolderPressed     after a press on a holder set selectedObject (runner: unequip a base holder)
class MergeArea : public eng::Component {
 public:
  ENG_BASE_TYPE(MergeArea)
  void Start() override;
  void LateUpdate() override;

  void InsantiateHolders();
  // The first merge-area holder in holders order that is available; none without one.
  [[nodiscard]] MergeHolder* FindEmptyMergeArea() const;
  // A merge-area holder is available.
  [[nodiscard]] bool IsMergeAreaEmpty() const { return FindEmptyMergeArea() != nullptr; }
  // A new piece of a template at the holder, scale 0, seated there; none (one
  // error line) when the template makes no piece.
  MergePiece* InstantiateGate(const std::string& templateName, MergeHolder& target, int version);
  // A version-one piece on the first available merge-area holder; nothing without one.
  MergePiece* CreateNewGate(const std::string& templateName);

  std::vector<eng::Ref<MergeHolder>> holders;
  eng::Ref<eng::GameObject> selectedObject;
  eng::Ref<eng::GameObject> detectedArea;
  eng::Ref<eng::GameObject> previousDetectedArea;

 protected:
  virtual void OnHoldersCollected() {}
  virtual void OnHolderPressed(MergeHolder& /*holder*/) {}
};

}  // namespace game
