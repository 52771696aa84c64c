/*
 * Passes level starts, completions and failures to the running engine's analytics service and logs
 * what happened. Each send asks IsReady first: when the service is not ready, an error line is
 * logged and the event is dropped, not kept for later. An engine must be running, since the
 * service is reached through it.
 */
#include "game/core/EventController.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace game {
namespace {
eng::Analytics& Service() { return eng::Engine::Current()->GetAnalytics(); }
// Built on the stack: these lines go out in the frame a level starts or ends.
void LogLevelLine(std::string_view text, int level) {
  char line[80];
  const auto end = fmt::format_to_n(line, sizeof line, "{}{}", text, level);
  // end.size is the length the whole text would have had, not what was written. The smaller of the
  // two keeps the view inside the buffer: a text of 100 characters is logged as its first 80.
  eng::Log::Info({line, std::min(end.size, sizeof line)});
}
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
  LogLevelLine("Hollin Level Started Event: Level", level);
}

void EventController::SendLevelCompletedEvent(int level) {
  if (!Service().IsReady()) {
    eng::Log::Error("Level Completed Event Error: Hollin is not initialized ");
    return;
  }
  Service().ReportLevelCompleted(level);
  LogLevelLine("Hollin Level Completed: Level", level);
}

void EventController::SendLevelFailedEvent(int level) {
  if (!Service().IsReady()) {
    eng::Log::Error("Level Failed Event Error: Hollin is not initialized ");
    return;
  }
  Service().ReportLevelFailed(level);
  LogLevelLine("Hollin Level Failed Event: Level", level);
}

}  // namespace game
