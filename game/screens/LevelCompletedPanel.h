#pragma once
#include <vector>

#include "engine/core/GameEvent.h"
#include "engine/core/Routine.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/screens/Panel.h"

namespace game {

// Shown when a level is completed: level number, money and the character
// unlock bar, which fills a quarter per level and unlocks the next character
// every fourth. Its next-level button goes on to the next level scene.
//
// progressSlider's child 0 is the fill image; that image's child 0 is the
// percentage label ("%25" or "UNLOCKED").
class LevelCompletedPanel : public Panel {
 public:
  ENG_TYPE(LevelCompletedPanel)
  void VisitFields(eng::FieldVisitor& v) override;
  void Initialize() override;
  void Show() override;
  void Hide() override;
  void OnDestroy() override;

  // Fills the bar for the saved level with perLevel levels per character; a
  // full bar unlocks (raises "CurrentCharacter", written, not flushed). The
  // same completion shown again (back from settings) replays the same bar
  // and never unlocks twice.
  void FillProgressSlider(float perLevel);
  // The next-level button.
  void NextLevelButtonPressed();

  static inline eng::GameEvent<> OnLevelCompletedPanelShown;
  static inline eng::GameEvent<> OnLevelCompletedPanelHide;
  static inline eng::GameEvent<> OnNextLevelButtonPressed;
  static inline eng::GameEvent<> OnSettingsButtonPressed;

  eng::Ref<eng::GameObject> level;
  eng::Ref<eng::Text> levelText;
  eng::Ref<eng::Button> nextLevelButton;
  eng::Ref<eng::Button> settingsButton;
  eng::Ref<eng::GameObject> progressSlider;
  std::vector<eng::Ref<eng::Image>> progressSliderImages;
  bool openLevelEndProgressSlider = false;
  eng::Ref<eng::GameObject> collectable;
  eng::Ref<eng::Text> collectableText;
  bool activateCollectable = false;
  bool activateSettingButton = false;
  bool activateShowLevelText = false;

 private:
  void SettingsButtonClicked();
  void SetCollectableText();
  eng::Routine FillImage(float targetFill);
  [[nodiscard]] eng::Image* FillImageOfSlider() const;

  eng::Connection nextSub_, settingsSub_;
  eng::RoutineId fillRoutine_ = 0;
  // The completion this screen already showed, and the character it showed.
  int shownLevel_ = -1;
  int shownCharacter_ = 0;
};

}  // namespace game
