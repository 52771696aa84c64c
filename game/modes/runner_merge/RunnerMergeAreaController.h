#pragma once
#include "engine/core/GameEvent.h"
#include "engine/scene/Component.h"
#include "game/modes/merge_core/MergeArea.h"

namespace game {

// The runner merge grid's pointer side and the scene's registered area: the
// buy buttons create objects through it. A press on a merge-area base holder
// unequips instead of lifting.
class RunnerMergeAreaController : public MergeArea {
 public:
  ENG_TYPE(RunnerMergeAreaController)
  void Awake() override;

  // The first live instance; a second one destroys itself.
  static inline eng::Ref<RunnerMergeAreaController> instance;
  // Raised on the first frame, right after the holders are collected.
  static inline eng::GameEvent<> RunnerMergeAreaControllerInstantiated;
  // The holders have been collected (the event above has been raised).
  [[nodiscard]] bool HoldersCollected() const { return collected_; }

 protected:
  void OnHoldersCollected() override;
  void OnHolderPressed(MergeHolder& holder) override;

 private:
  // The holders' names are save keys: one error line per holder whose name
  // another one shares, is another's base mark key (name + "0"), or, on a
  // merge-area holder, names no light under the manager's Grid; and one per
  // holder placed after this controller in the scene.
  void CheckHolderNames() const;

  bool collected_ = false;
};

}  // namespace game
