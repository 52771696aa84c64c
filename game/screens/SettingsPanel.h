#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "game/screens/Panel.h"

namespace game {

class SettingsPanel : public Panel {
 public:
  ENG_TYPE(SettingsPanel)
  void Initialize() override;
  void Show() override;
  void Hide() override;
  static inline eng::GameEvent<> OnSoundButtonPressed;
  static inline eng::GameEvent<> OnVibrationButtonPressed;
  static inline eng::GameEvent<> OnCloseButtonPressed;
};

}  // namespace game
