#pragma once

namespace game {

// Level reports to the analytics service, each guarded so a service that is
// not ready only logs.
class EventController {
 public:
  static void CheckHollin();
  static void SendLevelStartedEvent(int level);
  static void SendLevelCompletedEvent(int level);
  static void SendLevelFailedEvent(int level);
};

}  // namespace game
