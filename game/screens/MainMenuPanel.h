#pragma once
#include "game/screens/Panel.h"

namespace game {

// A screen kind with no behaviour of its own: shown and hidden as it is.
class MainMenuPanel : public Panel {
 public:
  ENG_TYPE(MainMenuPanel)
  void Initialize() override {}
};

}  // namespace game
