#pragma once
#include <glm/glm.hpp>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenService.h"
#include "engine/world/Outline.h"
#include "game/modes/merge_core/MergeTypes.h"

namespace game {

class MergeHolder;

// One draggable piece of a merge grid (a gate, a runner object): its version,
// the drag state machine, the ray grid that finds the holder under it, the
// outline colours, the scale and seating tweens, the merge and the punch. Both
// merge modes derive their piece from this.
//
// Hooks (override in a mode):
//   VersionCount      versions there are (merge gate 5, runner 6)
//   VisitVersion      the version's field, as dumps and content spell it (merge gate: by name)
//   TypeIndex         the piece's type, 0-based (the saved pair's first number - 1)
//   DragDepth         depth in front of the camera while dragged (merge gate 15, runner 7)
//   ShowVersion       the version's look
//   RaisePlaced       the mode's "placed" event, once per completed placement or merge
//   OnPickedUp        feedback when lifted (merge gate: select sound; runner: soft haptic)
//   OnDropStarted     feedback at every drop, after the outline reset (merge gate: drop sound)
//   CanMergeWith      merge with the piece on a holder (default: same version, below the top)
//   ClassifyInGame    state over an in-game holder (default: as over a merge-area holder)
//   DropOnInGame      a drop in onAvailableSpot over an in-game holder; true when the mode
//                     handled it (runner: equip), false to move there as usual
//   OnRefusedDrop     after a red drop sent the piece back (runner: three pulses)
//   OnMergeStarted    once the merge tweens run (runner: hard haptic)
//   OnMergeLanded     on the target, after it went up and was saved, before the punch
//                     (runner: the base holder's equipped level)
//
// Holder bookkeeping differs from the plain reading in three ways: a merge
// target's holder keeps its gate through the merge (only the dragged piece's old
// holder is cleared at the drop); a holder with a gate is never an available
// spot; and a gate that cannot be picked up right now (seating, or the target of
// a running merge) is no merge spot either.
class MergePiece : public eng::Component {
 public:
  ENG_BASE_TYPE(MergePiece)
  void VisitFields(eng::FieldVisitor& v) override;
  void Awake() override;

  // Moves the piece under the pointer and returns the holder found under it.
  eng::GameObject* MoveGate(float xPos, float yPos, glm::vec3 rayDirection);
  void GateSelected();
  // Lifts the piece when it may be picked up.
  bool IsSelectable();
  // Ends a drag (or a creation, state notSelected) by the state.
  void GatePlaced(eng::GameObject* detectedArea);
  // Goes up one version on its holder, with a punch (the end of a merge onto it).
  void UpgradeGate();
  void ActivateGate(int version);
  // Hides the outline.
  void ResetMaterial();
  // The 17 x 8 ray grid and the classification of what it found.
  eng::GameObject* ThrowRay(glm::vec3 rayDirection);

  [[nodiscard]] int GetAvailableVersion() const { return availableVersion; }
  [[nodiscard]] PieceState GetState() const { return currentState; }
  [[nodiscard]] bool CanBePickedUp() const { return isSelectable; }
  [[nodiscard]] eng::GameObject* GetCurrentHolder() const { return currentHolder.get(); }
  [[nodiscard]] eng::GameObject* GetLastHolder() const { return lastHolder.get(); }
  [[nodiscard]] bool ShowsGreen() const { return changedGreen; }
  [[nodiscard]] bool ShowsRed() const { return changedRed; }
  [[nodiscard]] virtual int VersionCount() const = 0;
  [[nodiscard]] virtual int TypeIndex() const { return 0; }

  static constexpr float kRayLength = 300;
  static constexpr float kOutlineWidth = 7;

 protected:
  [[nodiscard]] virtual float DragDepth() const { return 15; }
  // The version as a field (default: the 0-based number; a mode may name it).
  virtual void VisitVersion(eng::FieldVisitor& v);
  virtual void ShowVersion(int version) = 0;
  virtual void RaisePlaced() = 0;
  virtual void OnPickedUp() {}
  virtual void OnDropStarted() {}
  [[nodiscard]] virtual bool CanMergeWith(const MergePiece& other) const;
  [[nodiscard]] virtual PieceState ClassifyInGame(MergeHolder& holder) const {
    return ClassifyHolder(holder);
  }
  virtual bool DropOnInGame(MergeHolder& /*holder*/) { return false; }
  virtual void OnRefusedDrop() {}
  virtual void OnMergeStarted() {}
  virtual void OnMergeLanded() {}

  // Over a merge-area holder: merge spot, refused, or free.
  [[nodiscard]] PieceState ClassifyHolder(MergeHolder& holder) const;
  // Seats the piece on a holder: recorded there, parented, scaled to the
  // holder's gate scale, (rotated and) moved to its spot in `duration`; at the
  // end selectable, the placed event, the store flushed.
  void Seat(MergeHolder& holder, bool rotate, float duration = 0.1f);
  void ChangeColor(bool green);
  void ChangeScale(float target);
  void PunchEffect();
  void DestroyGate();
  // The outline, from the field or found among the children; none (one error line) without one.
  eng::Outline* FindOutline();
  // Puts every pending save on disk: after each completed drop or merge.
  static void Flush();

  eng::Ref<eng::Outline> outline;
  int availableVersion = 0;
  bool isSelectable = false;
  eng::Ref<eng::GameObject> currentHolder;
  eng::Ref<eng::GameObject> lastHolder;
  eng::Tween scaleUpTween;
  bool changedGreen = false, changedRed = false;
  PieceState currentState = PieceState::notSelected;

 private:
  void ApplyState(PieceState state);
  void Merge(MergeHolder& holder);

  bool reportedNoOutline_ = false;
};

}  // namespace game
