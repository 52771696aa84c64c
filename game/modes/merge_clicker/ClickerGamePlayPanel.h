#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/Button.h"
#include "game/screens/GamePlayPanel.h"

namespace game {

// The merge clicker's gameplay screen: the usual HUD and a large press area
// that speeds the balls up.
class ClickerGamePlayPanel : public GamePlayPanel {
 public:
  ENG_TYPE(ClickerGamePlayPanel)
  void VisitFields(eng::FieldVisitor& v) override;
  void Initialize() override;
  void OnDestroy() override;

  eng::Ref<eng::Button> screenPressButton;

 private:
  void OnScreenPressed();
  eng::Connection pressSub_;
};

}  // namespace game
