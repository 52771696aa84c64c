/*
 * Presents the first screen and leads on from it. Initialize connects the buttons and the money
 * event, and Show switches the optional parts by their activate flags and fills in their texts.
 * The start press replaces this screen with gameplay without a history entry, while settings
 * pushes it so that closing settings returns here.
 */
#include "game/screens/StartPanel.h"

#include "engine/core/Log.h"
#include "game/core/Data.h"
#include "game/core/EventController.h"
#include "game/core/GameController.h"
#include "game/core/Morvik.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/PanelManager.h"
#include "game/screens/SettingsPanel.h"

namespace game {

void StartPanel::VisitFields(eng::FieldVisitor& v) {
  v.Field("level", level);
  v.Field("levelText", levelText);
  v.Field("startGameButton", startGameButton);
  v.Field("settingsButton", settingsButton);
  v.Field("collectable", collectable);
  v.Field("collectableText", collectableText);
  v.Field("developerPage", developerPage);
  v.Field("variableManager", variableManager);
  v.Field("activateCollectable", activateCollectable);
  v.Field("activateSettingButton", activateSettingButton);
  v.Field("activateShowLevelText", activateShowLevelText);
  v.Field("activateDeveloperPage", activateDeveloperPage);
}

void StartPanel::Initialize() {
  // Lasts until the screen dies: the label stays right while hidden too.
  moneySub_ = GameController::OnTotalMoneyChanged.Subscribe([this] { SetCollectableText(); });
  if (startGameButton)
    startSub_ = startGameButton->onPointerDown.Subscribe([this] { StartGameButtonClicked(); });
  else
    eng::Log::Error("StartPanel: no start area (startGameButton); the level cannot be started");
  // The settings button and the developer button are optional, so their absence is not reported,
  // unlike that of the start area.
  if (settingsButton) settingsSub_ = settingsButton->onClick.Subscribe([this] { SettingButtonClicked(); });
  if (developerPage) developerSub_ = developerPage->onClick.Subscribe([this] { ActivateDeveloperPage(); });
}

void StartPanel::OnDestroy() {
  moneySub_.Disconnect();
  startSub_.Disconnect();
  settingsSub_.Disconnect();
  developerSub_.Disconnect();
}

// The event goes out once the object is switched on but before the optional parts are set, so the
// flags override whatever a listener does to those parts.
void StartPanel::Show() {
  Panel::Show();
  OnStartPanelShown.Raise();
  SetActive(collectable, activateCollectable);
  if (activateCollectable) SetCollectableText();
  SetActive(settingsButton, activateSettingButton);
  SetActive(level, activateShowLevelText);
  if (activateShowLevelText && levelText) levelText->text = SavedLevelText();
  // Players never see it: the build must also be run with developer.editor set.
  SetActive(developerPage,
            activateDeveloperPage && GetEngine().GetSettings().GetBool("developer.editor", false));
}

// The screen manager also hides each listed screen right after Initialize, so OnStartPanelHide can
// be raised before this screen was ever shown.
void StartPanel::Hide() {
  Panel::Hide();
  OnStartPanelHide.Raise();
}

// Reads the store anew each time; with no money saved it formats 0.
void StartPanel::SetCollectableText() {
  if (collectableText)
    collectableText->text =
        Morvik::ConvertNumberToString(Data::Prefs().GetFloat(Data::TotalCurrency, 0), false);
}

void StartPanel::StartGameButtonClicked() {
  // Switching first means that OnStartPanelHide comes before OnLevelStarted, and listeners to the
  // latter run after the switch to gameplay.
  PanelManager::ShowPanel<GamePlayPanel>(false, true);
  EventController::SendLevelStartedEvent(Data::Prefs().GetInt(Data::Level, 1));
  OnLevelStarted.Raise();
}

void StartPanel::SettingButtonClicked() {
  PanelManager::ShowPanel<SettingsPanel>(true, true);
  OnSettingsButtonPressed.Raise();
}

// The editor is a plain object switched on directly, not through the screen manager, so this
// screen stays current and no history entry is made.
void StartPanel::ActivateDeveloperPage() {
  if (variableManager)
    variableManager->SetActive(true);
  else
    eng::Log::Error("StartPanel: no developer editor (variableManager) to open");
}

}  // namespace game
