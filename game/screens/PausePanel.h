#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "game/screens/Panel.h"

namespace game {

// Covers the gameplay screen: game time frozen and sound off while it is up.
class PausePanel : public Panel {
 public:
  ENG_TYPE(PausePanel)
  void VisitFields(eng::FieldVisitor& v) override;
  void Initialize() override;
  void OnEnable() override;
  // Time runs again; the volume comes back only if the saved switch says "Enabled".
  void OnDisable() override;
  void OnDestroy() override;

  static inline eng::GameEvent<> OnTapToContinuePressed;
  static inline eng::GameEvent<> OnSettingsButtonPressed;

  eng::Ref<eng::Button> tapToContinue;
  eng::Ref<eng::Button> settingsButton;

 private:
  void ContinueButtonClicked();
  void SettingsButtonClicked();
  eng::Connection continueSub_, settingsSub_;
};

}  // namespace game
