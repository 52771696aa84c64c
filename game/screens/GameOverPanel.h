#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "game/screens/Panel.h"

namespace game {

class GameOverPanel : public Panel {
 public:
  ENG_TYPE(GameOverPanel)
  void Initialize() override;
  void Show() override;
  void Hide() override;
  void RestartButtonPressed();
  static inline eng::GameEvent<> onGameOverPanelShown;
  static inline eng::GameEvent<> onGameOverPanelHide;
  static inline eng::GameEvent<> OnRestartButtonPressed;
  static inline eng::GameEvent<> onSettingsButtonPressed;
};

}  // namespace game
