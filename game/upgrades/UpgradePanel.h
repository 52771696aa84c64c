#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/OperationVisitor.h"
#include "game/screens/MainScreenFollower.h"
#include "game/screens/Panel.h"

namespace game {

// The overlay that holds the upgrade buttons (the children of its child 0
// with an UpgradeButtonController). It shows and hides with the main screens
// in its flags, and each time it shows it lets through only the buttons meant
// for the main screen that is up. Its colours are the ones the buttons copy.
class UpgradePanel : public Panel {
 public:
  ENG_TYPE(UpgradePanel)
  void VisitFields(eng::FieldVisitor& v) override;
  // "Hide": a start button can put the buttons away when its run begins.
  void VisitOperations(eng::OperationVisitor& v) override;
  void Initialize() override;
  void Hide() override;
  void Show() override;
  void OnDestroy() override;

  void GetUpgradeButtons();
  void HideUpgradeButtons();
  void ShowUpgradeButtons();
  // Hide, then show: after a change that the buttons' flags or prices depend on.
  void SetButtons();
  [[nodiscard]] bool isSelected(int panelSelection) const;

  glm::vec4 disabledColor{0.55f, 0.55f, 0.6f, 1};
  glm::vec4 enabledColor{1, 1, 1, 1};
  // Found at Initialize, not set in content.
  std::vector<eng::Ref<eng::GameObject>> upgradeButtons;

 private:
  // Panel::SidePanels flags: startPanel 1, gamePlayPanel 2, levelCompletedPanel 4, gameOverPanel 8.
  int upgradePanelShownPanels = 0;
  MainScreenFollower follower_;
};

}  // namespace game
