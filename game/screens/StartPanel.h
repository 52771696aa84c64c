#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "game/screens/Panel.h"

namespace game {

class StartPanel : public Panel {
 public:
  ENG_TYPE(StartPanel)
  void Initialize() override;
  void Show() override;
  void Hide() override;
  void Update() override;
  // The start press: gameplay screen, level-start report, OnLevelStarted.
  void StartGameButtonClicked();
  static inline eng::GameEvent<> OnStartPanelShown;
  static inline eng::GameEvent<> OnStartPanelHide;
  static inline eng::GameEvent<> OnLevelStarted;
  static inline eng::GameEvent<> OnSettingsButtonPressed;
};

}  // namespace game
