#pragma once
#include <string>

#include "engine/core/GameEvent.h"

namespace game {

// What the race car tells the gameplay HUD. The car classes raise these; the
// HUD listens while it is enabled.
struct RaceHudEvents {
  // The race car took over: show the stat panel.
  static inline eng::GameEvent<> OnActivateStatUI;
  // The race began: show the race bar and its widget.
  static inline eng::GameEvent<> OnRaceStart;
  // Race progress 0..1 for the arrow on the race bar.
  static inline eng::GameEvent<float> OnSetArrowPos;
  // Stat texts ("Lvl 3").
  static inline eng::GameEvent<const std::string&> OnSetSpeedStatUI;
  static inline eng::GameEvent<const std::string&> OnSetDurationStatUI;
};

}  // namespace game
