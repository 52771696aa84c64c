#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "game/modes/merge_core/MergeTypes.h"

namespace game {

class MergePiece;

// One slot of a merge grid (tag "Holder", a collider for the pointer ray, a mesh
// renderer). Both merge modes derive their holder from this; what differs is in
// the hooks below, so a fix to the bookkeeping lands in both.
//
// Bookkeeping: a holder is available when it has no gate and none lifted from
// it. A gate that sits here is parented to it and is its only child. Every
// SetCurrentObject saves the pair (type + 1, version + 1), or (0, 0) when
// cleared, under the holder's name; the pieces flush the store when a drop or a
// merge completes. On its first frame the holder rebuilds what was saved.
//
// Hooks (override in a mode):
//   RefusesPickUp     a press never lifts this holder's gate (runner: base holders)
//   HighlightsInGame  an in-game holder shows the drag highlight (runner: never)
//   TypeCount         object types a saved pair may name (merge gate 1, runner 2)
//   VersionCount      versions a saved pair may name (merge gate 5, runner 6)
//   MakeSavedObject   makes the saved object at the holder (type and version 0-based)
//   OnRestored        after the saved object was rebuilt and seated (runner: base report)
//   OnFirstFrame      before the restore step (runner: first-start seeding)
class MergeHolder : public eng::Component {
 public:
  ENG_BASE_TYPE(MergeHolder)
  void VisitFields(eng::FieldVisitor& v) override;
  void Start() override;

  // Lifts this holder's gate when it can be picked up (a gate, exactly one
  // child, selectable, not refused); the lifted gate, or none.
  eng::GameObject* IsHolderSelectable();
  [[nodiscard]] bool IsHolderAvailable() const { return !currentGate && !tempRemovedGate; }
  void HolderSelected();
  // Records the gate that now sits here (or clears it) and saves the pair.
  void SetCurrentObject(eng::GameObject* gate);
  // The in-game drag highlight: green when empty, red with a gate.
  virtual void ChangeMaterial();
  virtual void ResetMaterial();

  [[nodiscard]] eng::GameObject* GetCurrentObject() const { return currentGate.get(); }
  [[nodiscard]] eng::GameObject* GetTempRemovedGate() const { return tempRemovedGate.get(); }
  [[nodiscard]] HolderType GetHolderType() const { return holderType; }
  [[nodiscard]] glm::vec3 GetLocalPositionForObject() const { return localPosition; }
  [[nodiscard]] float GetObjectScale() const { return gateScale; }
  [[nodiscard]] bool IsDetected() const { return isDetected; }
  // The key the holder's object is saved under.
  [[nodiscard]] const std::string& SaveKey() const;
  // Restores a saved pair onto this holder; false (one error line) when the pair
  // names no object of this mode, and the stored value is left as it was.
  bool RestoreSaved();

  HolderType holderType = HolderType::mergeArea;
  glm::vec3 localPosition{0};
  float gateScale = 1;

 protected:
  [[nodiscard]] virtual bool RefusesPickUp() { return false; }
  [[nodiscard]] virtual bool HighlightsInGame() const { return true; }
  [[nodiscard]] virtual int TypeCount() const { return 1; }
  [[nodiscard]] virtual int VersionCount() const = 0;
  virtual MergePiece* MakeSavedObject(int type, int version) = 0;
  virtual void OnRestored(MergePiece& /*piece*/) {}
  virtual void OnFirstFrame() {}

  eng::Ref<eng::GameObject> currentGate;
  eng::Ref<eng::GameObject> tempRemovedGate;
  std::string texture;  // the in-game material's "_BaseMap", remembered on the first frame
  bool isDetected = false;
};

}  // namespace game
