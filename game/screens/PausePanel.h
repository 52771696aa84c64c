#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "game/screens/Panel.h"

namespace game {

class PausePanel : public Panel {
 public:
  ENG_TYPE(PausePanel)
  void Initialize() override;
  void Show() override;
  void Hide() override;
  static inline eng::GameEvent<> OnTapToContinuePressed;
  static inline eng::GameEvent<> OnSettingsButtonPressed;
};

}  // namespace game
