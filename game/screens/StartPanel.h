#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventArea.h"
#include "engine/ui/Text.h"
#include "game/screens/Panel.h"

namespace game {

// The first screen of a level: level number, money, settings and the start
// area. The level starts when a pointer goes down on the start area.
class StartPanel : public Panel {
 public:
  ENG_TYPE(StartPanel)
  void VisitFields(eng::FieldVisitor& v) override;
  void Initialize() override;
  void Show() override;
  void Hide() override;
  void OnDestroy() override;

  // The start press: gameplay screen, level-start report, OnLevelStarted.
  void StartGameButtonClicked();

  static inline eng::GameEvent<> OnStartPanelShown;
  static inline eng::GameEvent<> OnStartPanelHide;
  static inline eng::GameEvent<> OnLevelStarted;
  static inline eng::GameEvent<> OnSettingsButtonPressed;

  eng::Ref<eng::GameObject> level;
  eng::Ref<eng::Text> levelText;
  eng::Ref<eng::PointerEventArea> startGameButton;
  eng::Ref<eng::Button> settingsButton;
  eng::Ref<eng::GameObject> collectable;
  eng::Ref<eng::Text> collectableText;
  eng::Ref<eng::Button> developerPage;
  eng::Ref<eng::GameObject> variableManager;
  bool activateCollectable = false;
  bool activateSettingButton = false;
  bool activateShowLevelText = false;
  bool activateDeveloperPage = false;

 private:
  void SettingButtonClicked();
  void ActivateDeveloperPage();
  void SetCollectableText();

  eng::Connection moneySub_, startSub_, settingsSub_, developerSub_;
};

}  // namespace game
