#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/UpgradeVariable.h"

namespace game {

// A button that buys the next level of one upgrade with the saved money. It
// shows the upgrade's name, its saved level and the next price, and re-checks
// whenever the money changes while it is enabled. The merge modes derive their
// buy buttons from it: they override the hooks, CheckAvailability and Upgrade
// and call these versions.
class UpgradeButtonController : public eng::Component {
 public:
  ENG_TYPE(UpgradeButtonController)
  void VisitFields(eng::FieldVisitor& v) override;

  // Kept in this order: subclasses rely on it.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  virtual void CheckAvailability();
  virtual void Upgrade();
  virtual void EnableButton();
  virtual void MaxButton();
  virtual void DisableButton();

  void SetButtonName();
  // Formula price of a level (the explicit prices are not looked at). A level
  // below 1 has none: NaN.
  [[nodiscard]] float CalculateCurrentPrice(int currentUpgradeLevel) const;
  // Shown with one of these main screens (a Panel::SidePanels flag set)?
  [[nodiscard]] bool isSelected(int panelSelection) const;

  // The price of buying `level` (an explicit price while the list reaches it,
  // else the formula); none below level 1.
  [[nodiscard]] static std::optional<float> PriceOf(const UpgradeVariable& upgrade, int level);
  // The formula price alone, none below level 1. Sums the steps one by one in
  // single precision, as the step rule reads; levels far beyond play take the
  // closed form in double so a damaged store cannot stall a frame.
  [[nodiscard]] static std::optional<float> FormulaPrice(const UpgradeVariable& upgrade, int level);
  static constexpr int kStepwiseLevels = 100000;

  eng::Ref<UpgradeVariable> upgradeVar;

 protected:
  // The saved level of this upgrade (1 when absent) and its key.
  [[nodiscard]] int SavedLevel() const;
  [[nodiscard]] std::string LevelKey() const;
  [[nodiscard]] std::string AmountKey() const;

  glm::vec4 enabledColor{1, 1, 1, 1};
  glm::vec4 disabledColor{0.55f, 0.55f, 0.6f, 1};
  float currentUpgradePrice = 0;

 private:
  void ShowPriceLook(bool on, const glm::vec4& color);
  void CopyPanelColors();

  eng::Ref<eng::Text> buttonNameLabel;
  eng::Ref<eng::Image> buttonIcon;
  eng::Ref<eng::Text> buttonLevelText;
  eng::Ref<eng::Text> buttonPriceText;
  // Panel::SidePanels flags: startPanel 1, gamePlayPanel 2, levelCompletedPanel 4, gameOverPanel 8.
  int upgradeButtonShownPanels = 0;
  eng::Ref<eng::Button> button;

  // False while the saved level has no price: the button stays disabled.
  bool hasPrice_ = true;
  // One line per button for a bad saved level, not one per money change.
  bool reportedBadLevel_ = false;
  bool reportedNoUpgrade_ = false;
  eng::Connection clickSub_, moneySub_;
};

}  // namespace game
