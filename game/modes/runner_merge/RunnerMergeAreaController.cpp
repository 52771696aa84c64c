#include "game/modes/runner_merge/RunnerMergeAreaController.h"

#include "engine/core/Engine.h"
#include "game/modes/runner_merge/RunnerHolderController.h"

namespace game {

void RunnerMergeAreaController::Awake() {
  // A scene singleton, as the other mode controllers are (this base is a MergeArea, not a Singleton).
  if (instance) {
    GetEngine().Destroy(this);
    return;
  }
  instance = this;
}

void RunnerMergeAreaController::OnHolderPressed(MergeHolder& holder) {
  auto* h = holder.gameObject()->GetComponent<RunnerHolderController>();
  if (h && h->GetHolderType() == HolderType::mergeArea && h->GetBaseHolder()) h->Back2theArea();
}

}  // namespace game
