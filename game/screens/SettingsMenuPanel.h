#pragma once
#include "game/screens/Panel.h"

namespace game {

// A screen kind with no behaviour of its own: shown and hidden as it is.
class SettingsMenuPanel : public Panel {
 public:
  ENG_TYPE(SettingsMenuPanel)
  void Initialize() override {}
};

}  // namespace game
