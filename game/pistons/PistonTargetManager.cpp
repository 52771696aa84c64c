#include "game/pistons/PistonTargetManager.h"

namespace game {

void PistonTargetManager::Start() { StartRoutine(AnnounceTarget()); }

eng::Routine PistonTargetManager::AnnounceTarget() {
  // Gives the level's pistons time to come alive and subscribe.
  co_await eng::WaitSeconds(0.5);
  if (OnTargetHere.SubscriberCount() > 0) OnTargetHere.Raise(&transform());
}

}  // namespace game
