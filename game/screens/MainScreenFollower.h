#pragma once
#include <functional>

#include "engine/core/GameEvent.h"

namespace game {

// Overlay screens that come and go with some of the four main screens: calls
// shown / hidden on those screens' events, subscribed in the order start,
// gameplay, game over, level completed. Dropping it (or Stop) unsubscribes.
class MainScreenFollower {
 public:
  // flags: a SidePanels set (Panel.h). Replaces what was followed before.
  void Follow(int flags, const std::function<void()>& shown, const std::function<void()>& hidden);
  void Stop();

 private:
  eng::Connection shown_[4], hidden_[4];
};

}  // namespace game
