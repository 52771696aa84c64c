/*
 * Hands the runner merge mode's components to the type registry in one call. The list is written
 * out by hand, so a component added to the mode needs its own line here along with its include.
 * The function keeps no state of its own.
 */
#include "game/modes/runner_merge/RunnerMergeTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/modes/runner_merge/AddObjectButtonController.h"
#include "game/modes/runner_merge/MergeRunnerPlayerController.h"
#include "game/modes/runner_merge/RunnerHolderController.h"
#include "game/modes/runner_merge/RunnerMergeAreaController.h"
#include "game/modes/runner_merge/RunnerMergeGameManager.h"
#include "game/modes/runner_merge/RunnerMergeGateController.h"
#include "game/modes/runner_merge/TrackEndCompletion.h"

namespace game {

void RegisterRunnerMergeTypes(eng::TypeRegistry& r) {
  r.RegisterComponent<RunnerMergeGameManager>();
  r.RegisterComponent<MergeRunnerPlayerController>();
  r.RegisterComponent<TrackEndCompletion>();
  r.RegisterComponent<RunnerMergeAreaController>();
  r.RegisterComponent<RunnerHolderController>();
  r.RegisterComponent<RunnerMergeGateController>();
  r.RegisterComponent<AddObjectButtonController>();
}

}  // namespace game
