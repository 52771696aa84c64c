/*
 * Fills and shows the screen for a failed level and passes its button clicks on as static events.
 * Initialize subscribes to the buttons and OnDestroy cuts those links, so they last through any
 * number of Show and Hide calls. Show reads the saved money and level afresh each time.
 */
#include "game/screens/GameOverPanel.h"

#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "game/core/Data.h"
#include "game/screens/PanelManager.h"
#include "game/screens/SettingsPanel.h"

namespace game {

void GameOverPanel::VisitFields(eng::FieldVisitor& v) {
  v.Field("level", level);
  v.Field("levelText", levelText);
  v.Field("tapToRestartButton", tapToRestartButton);
  v.Field("settingsButton", settingsButton);
  v.Field("collectable", collectable);
  v.Field("collectableText", collectableText);
  v.Field("activateCollectable", activateCollectable);
  v.Field("activateShowLevelText", activateShowLevelText);
}

void GameOverPanel::Initialize() {
  if (tapToRestartButton)
    restartSub_ = tapToRestartButton->onClick.Subscribe([this] { RestartButtonPressed(); });
  else
    eng::Log::Error("GameOverPanel: no restart button; the player cannot go on");
  if (settingsButton) settingsSub_ = settingsButton->onClick.Subscribe([this] { SettingsButtonClicked(); });
}

// The click handlers capture this panel's pointer, so they must be cut before the panel goes.
void GameOverPanel::OnDestroy() {
  restartSub_.Disconnect();
  settingsSub_.Disconnect();
}

void GameOverPanel::Show() {
  Panel::Show();
  onGameOverPanelShown.Raise();
  SetActive(collectable, activateCollectable);
  // Unlike the other screens, the whole number: no K, M or B.
  if (activateCollectable && collectableText)
    collectableText->text = eng::NumberFormat::General(Data::Prefs().GetFloat(Data::TotalCurrency, 0));
  // The flag decides both visibility and filling: a hidden level label keeps its old text.
  SetActive(level, activateShowLevelText);
  if (activateShowLevelText && levelText) levelText->text = SavedLevelText();
}

void GameOverPanel::Hide() {
  Panel::Hide();
  onGameOverPanelHide.Raise();
}

void GameOverPanel::RestartButtonPressed() { OnRestartButtonPressed.Raise(); }

void GameOverPanel::SettingsButtonClicked() {
  PanelManager::ShowPanel<SettingsPanel>(true, true);
  onSettingsButtonPressed.Raise();
}

}  // namespace game
