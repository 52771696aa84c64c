#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "game/screens/Panel.h"

namespace game {

class LevelCompletedPanel : public Panel {
 public:
  ENG_TYPE(LevelCompletedPanel)
  void Initialize() override;
  void Show() override;
  void Hide() override;
  void NextLevelButtonPressed();
  static inline eng::GameEvent<> OnLevelCompletedPanelShown;
  static inline eng::GameEvent<> OnLevelCompletedPanelHide;
  static inline eng::GameEvent<> OnNextLevelButtonPressed;
  static inline eng::GameEvent<> OnSettingsButtonPressed;
};

}  // namespace game
