#include "game/core/EventController.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace game {
namespace {
eng::Analytics& Service() { return eng::Engine::Current()->GetAnalytics(); }
}  // namespace

void EventController::CheckHollin() {
  if (!Service().IsReady())
    eng::Log::Error("Hollin is not initialized");
  else
    eng::Log::Info("Hollin is initialized");
}

void EventController::SendLevelStartedEvent(int level) {
  if (!Service().IsReady()) {
    eng::Log::Error("Level Started Event Error: Hollin is not initialized ");
    return;
  }
  Service().ReportLevelStarted(level);
  eng::Log::Info("Hollin Level Started Event: Level" + std::to_string(level));
}

void EventController::SendLevelCompletedEvent(int level) {
  if (!Service().IsReady()) {
    eng::Log::Error("Level Completed Event Error: Hollin is not initialized ");
    return;
  }
  Service().ReportLevelCompleted(level);
  eng::Log::Info("Hollin Level Completed: Level" + std::to_string(level));
}

void EventController::SendLevelFailedEvent(int level) {
  if (!Service().IsReady()) {
    eng::Log::Error("Level Failed Event Error: Hollin is not initialized ");
    return;
  }
  Service().ReportLevelFailed(level);
  eng::Log::Info("Hollin Level Failed Event: Level" + std::to_string(level));
}

}  // namespace game
