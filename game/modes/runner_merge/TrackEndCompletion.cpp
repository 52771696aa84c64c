/*
 * Links the end of the follower's track to level completion: Start settles on a follower and
 * subscribes to its end event, and the handler looks up GameController only when that event fires.
 */
#include "game/modes/runner_merge/TrackEndCompletion.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameController.h"

namespace game {

void TrackEndCompletion::Start() {
  // A follower set in the data takes precedence over one on the same object.
  if (!follower) follower = gameObject()->GetComponent<eng::SplineFollower>();
  if (!follower) {
    eng::Log::Error("TrackEndCompletion " + gameObject()->Path() +
                    ": no SplineFollower to watch; the level will not complete");
    return;
  }
  endConnection_ = follower->onEndReached.Subscribe([] {
    if (GameController* gc = GameController::instance.get()) gc->LevelCompleted();
  });
}

}  // namespace game
