/*
 * Decides which upgrade buttons are active from the main screens that are up. Initialize hands
 * Show and Hide to the follower as callbacks and collects the buttons into one stored list, which
 * the later passes walk. A pass turns the whole list off and then turns on the buttons whose flags
 * match, so the two steps belong together in that order.
 */
#include "game/upgrades/UpgradePanel.h"

#include <iterator>

#include "engine/core/Log.h"
#include "game/screens/GameOverPanel.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/LevelCompletedPanel.h"
#include "game/screens/PanelManager.h"
#include "game/screens/StartPanel.h"
#include "game/upgrades/UpgradeButtonController.h"

namespace game {

namespace {

// A screen PanelManager has no panel for counts as not up.
template <class T>
bool ScreenUp() {
  const T* screen = PanelManager::GetPanel<T>();
  return screen && screen->gameObject()->ActiveSelf();
}

}  // namespace

void UpgradePanel::VisitFields(eng::FieldVisitor& v) {
  v.Field("disabledColor", disabledColor);
  v.Field("enabledColor", enabledColor);
  v.Field("upgradePanelShownPanels", upgradePanelShownPanels);
}

void UpgradePanel::VisitOperations(eng::OperationVisitor& v) {
  v.Operation("Hide", [this] { Hide(); });
}

void UpgradePanel::Initialize() {
  follower_.Follow(
      upgradePanelShownPanels, [this] { Show(); }, [this] { Hide(); });
  // Must come before the two calls below, which walk the list it fills.
  GetUpgradeButtons();
  HideUpgradeButtons();
  ShowUpgradeButtons();
}

// The callbacks given to Follow capture this, so they must not outlive the panel.
void UpgradePanel::OnDestroy() { follower_.Stop(); }

void UpgradePanel::Hide() { Panel::Hide(); }

void UpgradePanel::Show() {
  Panel::Show();
  HideUpgradeButtons();
  ShowUpgradeButtons();
}

void UpgradePanel::GetUpgradeButtons() {
  // Emptied first so that a second call does not list a button twice.
  upgradeButtons.clear();
  const eng::GameObject* holder = gameObject()->GetChild(0);
  if (!holder) {
    eng::Log::Error("UpgradePanel " + gameObject()->Path() + " has no child 0 to hold its buttons.");
    return;
  }
  for (eng::GameObject* child : holder->Children())
    if (child->GetComponent<UpgradeButtonController>()) upgradeButtons.emplace_back(child);
}

void UpgradePanel::HideUpgradeButtons() {
  for (auto& b : upgradeButtons)
    if (b) b->SetActive(false);
}

// Only turns buttons on; without a hide before it, buttons of an earlier screen would stay. With
// the game screen (2) and the completed screen (4) up, the mask is 6.
void UpgradePanel::ShowUpgradeButtons() {
  int up = 0;
  if (ScreenUp<StartPanel>()) up |= startPanel;
  if (ScreenUp<GamePlayPanel>()) up |= gamePlayPanel;
  if (ScreenUp<GameOverPanel>()) up |= gameOverPanel;
  if (ScreenUp<LevelCompletedPanel>()) up |= levelCompletedPanel;
  for (auto& b : upgradeButtons) {
    if (!b) continue;
    const auto* controller = b->GetComponent<UpgradeButtonController>();
    if (controller && controller->isSelected(up)) b->SetActive(true);
  }
}

void UpgradePanel::SetButtons() {
  HideUpgradeButtons();
  ShowUpgradeButtons();
}

// One shared flag is enough: a panel with flags 3 is selected by 2 (3 & 2 = 2) but not by 4. Flags
// of 0 match nothing.
bool UpgradePanel::isSelected(int panelSelection) const {
  return (panelSelection & upgradePanelShownPanels) != 0;
}

}  // namespace game
