/*
 * Drives the screen for a completed level: it shows the parts its flags enable, runs the unlock
 * bar and passes button presses on as events. FillProgressSlider picks the bar's target and
 * picture from the saved level, then starts FillImage to raise the fill over time. shownLevel_ and
 * shownCharacter_ outlast a hide, so showing the same completion again keeps its picture and does
 * not unlock twice.
 */
#include "game/screens/LevelCompletedPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "game/core/Data.h"
#include "game/core/Morvik.h"
#include "game/screens/PanelManager.h"
#include "game/screens/SettingsPanel.h"

namespace game {

void LevelCompletedPanel::VisitFields(eng::FieldVisitor& v) {
  v.Field("level", level);
  v.Field("levelText", levelText);
  v.Field("nextLevelButton", nextLevelButton);
  v.Field("settingsButton", settingsButton);
  v.Field("progressSlider", progressSlider);
  v.Field("progressSliderImages", progressSliderImages);
  v.Field("openLevelEndProgressSlider", openLevelEndProgressSlider);
  v.Field("collectable", collectable);
  v.Field("collectableText", collectableText);
  v.Field("activateCollectable", activateCollectable);
  v.Field("activateSettingButton", activateSettingButton);
  v.Field("activateShowLevelText", activateShowLevelText);
}

void LevelCompletedPanel::Initialize() {
  // The handler captures this, so the connection is held in a member and cut in OnDestroy.
  if (settingsButton) settingsSub_ = settingsButton->onClick.Subscribe([this] { SettingsButtonClicked(); });
  if (nextLevelButton)
    nextSub_ = nextLevelButton->onClick.Subscribe([this] { NextLevelButtonPressed(); });
  else
    eng::Log::Error("LevelCompletedPanel: no next-level button; the player cannot go on");
}

void LevelCompletedPanel::OnDestroy() {
  nextSub_.Disconnect();
  settingsSub_.Disconnect();
}

void LevelCompletedPanel::Show() {
  Panel::Show();
  if (openLevelEndProgressSlider)
    FillProgressSlider(4);
  else
    SetActive(progressSlider, false);
  OnLevelCompletedPanelShown.Raise();
  SetActive(collectable, activateCollectable);
  if (activateCollectable) SetCollectableText();
  // The saved level is still the completed one: it advances on the next-level button.
  SetActive(level, activateShowLevelText);
  if (activateShowLevelText && levelText) levelText->text = SavedLevelText();
  SetActive(settingsButton, activateSettingButton);
}

void LevelCompletedPanel::Hide() {
  Panel::Hide();
  OnLevelCompletedPanelHide.Raise();
}

void LevelCompletedPanel::NextLevelButtonPressed() { OnNextLevelButtonPressed.Raise(); }

void LevelCompletedPanel::SettingsButtonClicked() {
  PanelManager::ShowPanel<SettingsPanel>(true, true);
  OnSettingsButtonPressed.Raise();
}

void LevelCompletedPanel::SetCollectableText() {
  if (collectableText)
    collectableText->text =
        Morvik::ConvertNumberToString(Data::Prefs().GetFloat(Data::TotalCurrency, 0), false);
}

eng::Image* LevelCompletedPanel::FillImageOfSlider() const {
  eng::GameObject* fill = progressSlider ? progressSlider->GetChild(0) : nullptr;
  return fill ? fill->GetComponent<eng::Image>() : nullptr;
}

void LevelCompletedPanel::FillProgressSlider(float perLevel) {
  if (!progressSlider) return;
  // The negated test refuses NaN as well as zero and negatives, before the division below.
  if (!(perLevel > 0)) {
    eng::Log::Error("LevelCompletedPanel: FillProgressSlider needs levels per character above 0");
    return;
  }
  eng::Store& store = Data::Prefs();
  const int savedLevel = store.GetInt(Data::Level, 1);
  // Back from settings on the same completion: the character it showed, not the next one.
  const bool repeat = savedLevel == shownLevel_;
  // After an unlock the store already names the next character, so a repeat must use the
  // remembered one.
  const int character = repeat ? shownCharacter_ : store.GetInt(Data::CurrentCharacter, 0);
  if (character < 0 || size_t(character) >= progressSliderImages.size()) {
    // Every character unlocked (or a saved index that names none).
    progressSlider->SetActive(false);
    return;
  }
  shownLevel_ = savedLevel;
  shownCharacter_ = character;
  progressSlider->SetActive(true);

  const float step = 1 / perLevel;
  // With perLevel 4, level 3 gives 0.25 * 3 = 0.75. Level 4 leaves remainder 0, which here means a
  // full bar, so it becomes 1.
  float target = step * std::fmod(float(savedLevel), perLevel);
  if (target == 0) target = 1;
  eng::Image* fill = FillImageOfSlider();
  if (!fill) {
    eng::Log::Error("LevelCompletedPanel: progressSlider's child 0 has no fill image");
    return;
  }
  // Starts one step short, so the animation shows just this level's gain: level 3 runs from 0.5 to
  // 0.75.
  fill->SetFillAmount(target - step);
  ShowPicture(fill, progressSliderImages[size_t(character)].get());

  eng::GameObject* label = fill->gameObject()->GetChild(0);
  eng::Text* percent = label ? label->GetComponent<eng::Text>() : nullptr;
  if (target < 1) {
    if (percent) percent->text = "%" + std::to_string(int(target * 100));
  } else {
    if (percent) percent->text = "UNLOCKED";
    // Stored now rather than when the animation ends, so the unlock does not depend on the bar
    // finishing.
    if (!repeat) store.SetInt(Data::CurrentCharacter, Data::Plus(character, 1));
  }
  // Two routines running together would both add to the same fill and make it climb too fast.
  if (fillRoutine_) StopRoutine(fillRoutine_);
  fillRoutine_ = StartRoutine(FillImage(target));
}

// Adds 0.01 every 0.025 s, so a quarter of the bar takes 25 steps, a little over 0.6 s.
eng::Routine LevelCompletedPanel::FillImage(float targetFill) {
  eng::Image* fill = FillImageOfSlider();
  while (fill && fill->GetFillAmount() < targetFill) {
    // Ends on the target itself rather than a float crumb past it.
    fill->SetFillAmount(std::min(fill->GetFillAmount() + 0.01f, targetFill));
    co_await eng::WaitSeconds(0.025);
    // Looked up again because the slider may have changed during the wait; null ends the loop.
    fill = FillImageOfSlider();
  }
}

}  // namespace game
