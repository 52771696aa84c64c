/*
 * Freezes game time and mutes the sound while the object is active. Both effects hang on OnEnable
 * and OnDisable, so leaving by either button undoes them through the Hide that the screen manager
 * calls.
 */
#include "game/screens/PausePanel.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/Data.h"
#include "game/screens/PanelManager.h"
#include "game/screens/SettingsPanel.h"

namespace game {

void PausePanel::VisitFields(eng::FieldVisitor& v) {
  v.Field("tapToContinue", tapToContinue);
  v.Field("settingsButton", settingsButton);
}

void PausePanel::Initialize() {
  if (tapToContinue)
    continueSub_ = tapToContinue->onClick.Subscribe([this] { ContinueButtonClicked(); });
  else
    eng::Log::Error("PausePanel: no continue button (tapToContinue); a pause cannot be left");
  if (settingsButton) settingsSub_ = settingsButton->onClick.Subscribe([this] { SettingsButtonClicked(); });
}

void PausePanel::OnDestroy() {
  continueSub_.Disconnect();
  settingsSub_.Disconnect();
}

void PausePanel::OnEnable() {
  GetEngine().GetTime().timeScale = 0;
  if (auto* audio = eng::AudioSystem::Current()) audio->SetMasterVolume(0);
}

void PausePanel::OnDisable() {
  GetEngine().GetTime().timeScale = 1;
  if (Data::Prefs().GetString(Data::Sound) == Data::Enabled)
    if (auto* audio = eng::AudioSystem::Current()) audio->SetMasterVolume(1);
}

void PausePanel::ContinueButtonClicked() {
  // Opened from gameplay, the history is [gameplay]. A visit to settings pushes this screen and
  // closing settings pops it again, so continue still finds gameplay on top.
  PanelManager::ShowLastPanelOnHistory();
  OnTapToContinuePressed.Raise();
}

void PausePanel::SettingsButtonClicked() {
  // Pushed and hidden: OnDisable lets time run for a moment, then the settings screen's OnEnable
  // freezes it again.
  PanelManager::ShowPanel<SettingsPanel>(true, true);
  OnSettingsButtonPressed.Raise();
}

}  // namespace game
