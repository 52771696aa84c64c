#include "game/modes/runner_merge/RunnerMergeTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/modes/runner_merge/MergeRunnerPlayerController.h"
#include "game/modes/runner_merge/RunnerMergeGameManager.h"
#include "game/modes/runner_merge/TrackEndCompletion.h"

namespace game {

void RegisterRunnerMergeTypes(eng::TypeRegistry& r) {
  r.RegisterComponent<RunnerMergeGameManager>();
  r.RegisterComponent<MergeRunnerPlayerController>();
  r.RegisterComponent<TrackEndCompletion>();
}

}  // namespace game
