/*
 * Shows one upgrade's name, level and price, and buys the next level when pressed.
 * CheckAvailability is the centre: it reads money and level from the store, works out the price
 * and picks the enabled, disabled or MAX look. It runs on enable, on each money change while
 * enabled, and after a purchase. currentUpgradePrice and hasPrice_ carry its result to the labels
 * and to Upgrade, which pays that price.
 */
#include "game/upgrades/UpgradeButtonController.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/NumberFormat.h"
#include "game/core/Data.h"
#include "game/core/GameController.h"
#include "game/core/Morvik.h"
#include "game/upgrades/UpgradePanel.h"

namespace game {

void UpgradeButtonController::VisitFields(eng::FieldVisitor& v) {
  v.Field("upgradeVar", upgradeVar);
  v.Field("buttonNameLabel", buttonNameLabel);
  v.Field("buttonIcon", buttonIcon);
  v.Field("buttonLevelText", buttonLevelText);
  v.Field("buttonPriceText", buttonPriceText);
  v.Field("upgradeButtonShownPanels", upgradeButtonShownPanels);
}

void UpgradeButtonController::Awake() {
  button = eng::Ref<eng::Button>(gameObject()->GetComponent<eng::Button>());
  if (!button) {
    eng::Log::Error("Upgrade button " + gameObject()->Path() +
                    " has no Button component; it cannot be pressed.");
    return;
  }
  // Through the virtual, so a subclass's purchase runs.
  clickSub_ = button->onClick.Subscribe([this] { Upgrade(); });
}

void UpgradeButtonController::OnEnable() {
  currentUpgradePrice = 0;
  moneySub_ = GameController::OnTotalMoneyChanged.Subscribe([this] { CheckAvailability(); });
  // Must come before CheckAvailability, which paints the labels and icon with these colours.
  CopyPanelColors();
  CheckAvailability();
  SetButtonName();
}

// Money changes are missed while disabled; the check in OnEnable catches up.
void UpgradeButtonController::OnDisable() { moneySub_.Disconnect(); }

void UpgradeButtonController::CopyPanelColors() {
  const UpgradePanel* panel = gameObject()->GetComponentInParent<UpgradePanel>();
  if (!panel) {
    eng::Log::Error("Upgrade button " + gameObject()->Path() +
                    " has no UpgradePanel at or above it; it keeps its default colours.");
    return;
  }
  enabledColor = panel->enabledColor;
  disabledColor = panel->disabledColor;
}

// The name is the stem of the key, so renaming an upgrade makes the button read a different entry;
// with nothing saved there, the level starts again at 1.
std::string UpgradeButtonController::LevelKey() const {
  return (upgradeVar ? upgradeVar->UpgradeName : std::string()) + Data::Level;
}

std::string UpgradeButtonController::AmountKey() const {
  return (upgradeVar ? upgradeVar->UpgradeName : std::string()) + Data::Amount;
}

int UpgradeButtonController::SavedLevel() const { return Data::Prefs().GetInt(LevelKey(), 1); }

void UpgradeButtonController::SetButtonName() {
  if (buttonNameLabel && upgradeVar) buttonNameLabel->text = upgradeVar->UpgradeName;
}

// Price by formula for levels from 1 up, none below. With initial price 100, increase 10 and
// increase of increase 5, levels 1 to 4 cost 100, 110, 125 and 145.
std::optional<float> UpgradeButtonController::FormulaPrice(const UpgradeVariable& u, int level) {
  if (level < 1) return std::nullopt;
  if (level > kStepwiseLevels) {
    // The same sum in closed form, so a huge saved level does not cost a long loop. For level 4 of
    // the example above, n is 3: 100 + 3 x 10 + 5 x 3 x 2 / 2 = 145. Doubles keep the large
    // products from overflowing a float before the clamp.
    const double n = double(level) - 1;
    const double p = double(u.InitialPrice) + n * double(u.increasePerLevel) +
                     double(u.increaseOfIncrease) * n * (n - 1) / 2;
    // A price is always a number a label can show.
    constexpr double kMax = std::numeric_limits<float>::max();
    return float(std::clamp(p, -kMax, kMax));
  }
  // The step rule price(L) = price(L - 1) + increase + increaseOfIncrease x (L - 2),
  // summed upwards in the same single-precision operations.
  float price = u.InitialPrice;
  for (int l = 2; l <= level; ++l) price = price + u.increasePerLevel + u.increaseOfIncrease * float(l - 2);
  return price;
}

std::optional<float> UpgradeButtonController::PriceOf(const UpgradeVariable& u, int level) {
  if (level < 1) return std::nullopt;
  // Listed prices win over the formula, with level 1 at index 0. After three listed prices, level
  // 4 takes the formula's own level 4 price; it does not build on the third entry.
  if (size_t(level - 1) < u.upgradePrices.size()) return u.upgradePrices[size_t(level - 1)];
  return FormulaPrice(u, level);
}

// Uses the formula alone, even where upgradePrices lists a price for the level. NaN stands for no
// upgrade or a level below 1.
float UpgradeButtonController::CalculateCurrentPrice(int currentUpgradeLevel) const {
  if (!upgradeVar) return std::numeric_limits<float>::quiet_NaN();
  return FormulaPrice(*upgradeVar, currentUpgradeLevel).value_or(std::numeric_limits<float>::quiet_NaN());
}

bool UpgradeButtonController::isSelected(int panelSelection) const {
  // Both values are bit masks and one shared bit is enough: 2 against 6 matches, 1 against 6 does
  // not.
  return (panelSelection & upgradeButtonShownPanels) != 0;
}

void UpgradeButtonController::CheckAvailability() {
  if (!upgradeVar) {
    if (!reportedNoUpgrade_)
      eng::Log::Error("Upgrade button " + gameObject()->Path() +
                      " has no upgrade (upgradeVar); it stays as it is.");
    reportedNoUpgrade_ = true;
    if (button) button->SetInteractable(false);
    return;
  }
  const float money = Data::Prefs().GetFloat(Data::TotalCurrency, 0);
  const int level = SavedLevel();
  // A maximum of -1 means no limit. The level must pass the maximum: with 5, a button at level 5
  // still sells, and at 6 it shows MAX.
  if (upgradeVar->UpgradeMaxLevel != -1 && level > upgradeVar->UpgradeMaxLevel) {
    hasPrice_ = true;
    MaxButton();
    return;
  }
  const std::optional<float> price = PriceOf(*upgradeVar, level);
  // Set before either look is applied, because ShowPriceLook writes "-" when there is no price.
  hasPrice_ = price.has_value();
  if (!price) {
    if (!reportedBadLevel_)
      eng::Log::Error("Upgrade button " + gameObject()->Path() + ": saved \"" + LevelKey() + "\" is " +
                      std::to_string(level) + ", below 1; no price, the button stays disabled.");
    reportedBadLevel_ = true;
    currentUpgradePrice = 0;
    DisableButton();
    return;
  }
  // Re-arms the error line, so a level that goes bad again later is reported again.
  reportedBadLevel_ = false;
  currentUpgradePrice = *price;
  if (money >= currentUpgradePrice)
    EnableButton();
  else
    DisableButton();
}

void UpgradeButtonController::Upgrade() {
  if (!upgradeVar || !hasPrice_) return;
  GameController* controller = GameController::instance.get();
  if (!controller) {
    eng::Log::Error("Upgrade button " + gameObject()->Path() +
                    ": no game controller to pay through; nothing bought.");
    return;
  }
  eng::Store& s = Data::Prefs();
  // Level and amount first: the money write's flush then commits all three
  // at once, so a purchase is never half on disk.
  s.SetInt(LevelKey(), s.GetInt(LevelKey(), 1) + 1);
  // An amount not saved yet counts as 1, so a first purchase with a step of 0.5 stores 1.5.
  s.SetFloat(AmountKey(), s.GetFloat(AmountKey(), 1) + upgradeVar->valueIncreasePerLevel);
  controller->SetCollectable(-currentUpgradePrice);
  // The level has moved on, so the price and look must be worked out again before the next press.
  CheckAvailability();
  Morvik::VibrateSoft();
}

// Shared by the enabled and disabled looks. Each widget is optional, and a missing one is skipped.
void UpgradeButtonController::ShowPriceLook(bool on, const glm::vec4& color) {
  const int level = SavedLevel();
  if (button) button->SetInteractable(on);
  if (buttonLevelText) {
    buttonLevelText->text = "LEVEL " + std::to_string(level);
    buttonLevelText->color = color;
    buttonLevelText->gameObject()->SetActive(true);
  }
  // Shown again: a button that was MAX may be buyable after its maximum is raised.
  if (buttonPriceText) {
    buttonPriceText->text = hasPrice_ ? eng::NumberFormat::General(currentUpgradePrice) : "-";
    buttonPriceText->color = color;
    buttonPriceText->gameObject()->SetActive(true);
  }
  if (buttonIcon) {
    buttonIcon->SetColor(color);
    buttonIcon->gameObject()->SetActive(true);
  }
  if (buttonNameLabel) buttonNameLabel->color = color;
}

void UpgradeButtonController::EnableButton() { ShowPriceLook(true, enabledColor); }

void UpgradeButtonController::DisableButton() { ShowPriceLook(false, disabledColor); }

// Hides the price and icon, as there is nothing left to buy, and keeps the name in the disabled
// colour.
void UpgradeButtonController::MaxButton() {
  if (button) button->SetInteractable(false);
  if (buttonLevelText) {
    buttonLevelText->text = "MAX";
    buttonLevelText->color = disabledColor;
    buttonLevelText->gameObject()->SetActive(true);
  }
  if (buttonPriceText) buttonPriceText->gameObject()->SetActive(false);
  if (buttonIcon) buttonIcon->gameObject()->SetActive(false);
  if (buttonNameLabel) buttonNameLabel->color = disabledColor;
}

}  // namespace game
