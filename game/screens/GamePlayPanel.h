#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "game/screens/Panel.h"

namespace game {

class GamePlayPanel : public Panel {
 public:
  ENG_TYPE(GamePlayPanel)
  void Initialize() override;
  void Show() override;
  void Hide() override;
  // Money fly-in and stacking: the HUD effects that credit collected money.
  void SlideCollectableImageOnScreen(eng::Transform* from, const eng::TemplateRef& image, float seconds);
  void StackCollectableOnUI(const eng::TemplateRef& image, float amount, float seconds, bool saveCollectable);
  // The retry button.
  void RetryButtonPressed();
  static inline eng::GameEvent<> OnGamePlayPanelShown;
  static inline eng::GameEvent<> OnGamePlayPanelHide;
  static inline eng::GameEvent<> OnLevelRestart;
  static inline eng::GameEvent<> OnPauseButtonPressed;
};

}  // namespace game
