#pragma once
#include "engine/core/GameEvent.h"
#include "game/modes/merge_core/MergeArea.h"

namespace game {

// The merge gate grid's scene singleton: the shared pointer handling, and
// purchases made from the gate template.
class MergeAreaController : public MergeArea {
 public:
  ENG_TYPE(MergeAreaController)
  void VisitFields(eng::FieldVisitor& v) override;
  void Awake() override;

  // A version-one gate on the first available merge-area holder; nothing without one.
  MergePiece* CreateNewGate();

  static inline eng::Ref<MergeAreaController> instance;
  // Once the holders are collected, so the buy button can check for a free one.
  static inline eng::GameEvent<> HoldersCollected;

  eng::TemplateRef objectPrefab;

 protected:
  void OnHoldersCollected() override;  // raises the event
};

}  // namespace game
