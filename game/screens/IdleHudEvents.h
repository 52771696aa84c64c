#pragma once
#include "engine/core/GameEvent.h"

namespace game {

// What the arcade idle player tells the gameplay HUD.
struct IdleHudEvents {
  // The idle player is up: show its joystick.
  static inline eng::GameEvent<> OnIdlePlayerActive;
};

}  // namespace game
