#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/screens/Panel.h"

namespace game {

// Shown when a level is failed: level number, money (as a plain number) and
// a restart button.
class GameOverPanel : public Panel {
 public:
  ENG_TYPE(GameOverPanel)
  void VisitFields(eng::FieldVisitor& v) override;
  void Initialize() override;
  void Show() override;
  void Hide() override;
  void OnDestroy() override;
  // The restart button.
  void RestartButtonPressed();

  static inline eng::GameEvent<> onGameOverPanelShown;
  static inline eng::GameEvent<> onGameOverPanelHide;
  static inline eng::GameEvent<> OnRestartButtonPressed;
  static inline eng::GameEvent<> onSettingsButtonPressed;

  eng::Ref<eng::GameObject> level;
  eng::Ref<eng::Text> levelText;
  eng::Ref<eng::Button> tapToRestartButton;
  eng::Ref<eng::Button> settingsButton;
  eng::Ref<eng::GameObject> collectable;
  eng::Ref<eng::Text> collectableText;
  bool activateCollectable = false;
  bool activateShowLevelText = false;

 private:
  void SettingsButtonClicked();
  eng::Connection restartSub_, settingsSub_;
};

}  // namespace game
