#pragma once
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/Data.h"
#include "game/core/GameController.h"
#include "game/upgrades/UpgradeButtonController.h"
#include "tests/game/GameFixture.h"

namespace game::test {

// A level whose upgrade screen holds two buttons made from the shipped button
// template: "Power" (100, +50, +10 per level) and "Income", each shown with
// the main screens in its flags.
struct UpgradeFixture : GameFixture {
  UpgradeFixture() {
    Write("content/common/assets/vars.json", R"({"assets": [
      {"type": "FloatVariable", "name": "Session", "Value": 0},
      {"type": "FloatVariable", "name": "Start", "Value": 0},
      {"type": "UpgradeVariable", "name": "Power", "UpgradeName": "Power", "UpgradeMaxLevel": -1,
       "InitialPrice": 100, "InitialValue": 2, "valueIncreasePerLevel": 0.5, "increasePerLevel": 50,
       "increaseOfIncrease": 10},
      {"type": "UpgradeVariable", "name": "Income", "UpgradeName": "Income", "UpgradeMaxLevel": -1,
       "InitialPrice": 40, "InitialValue": 1.5, "valueIncreasePerLevel": 0.25, "increasePerLevel": 20}]})");
  }
  // A button from the shipped template for the upgrade asset of that name.
  static std::string ButtonJson(const char* name, int flags, float x = 0) {
    return std::string(R"({"template": "UpgradeButton", "name": ")") + name +
           R"(", "set": {"RectTransform": {"anchoredPosition": [)" + std::to_string(x) +
           R"(, 0]}, "UpgradeButtonController": {"upgradeVar": ")" + name +
           R"(", "upgradeButtonShownPanels": )" + std::to_string(flags) + "}}}";
  }
  // The game's buttons (children of the screen's child 0, as JSON list items);
  // panelFlags: the main screens the upgrade screen shows with.
  void MakeUpgradeGame(const std::string& buttons, int panelFlags = 1, const std::string& uiExtra = "") {
    Write("content/g/templates/UpgradeButtons.json",
          R"({"name": "Buttons", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
              "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 290]}], "children": [)" +
              buttons + "]}");
    std::string keys =
        R"("override": {"UpgradePanel": {"set": {"UpgradePanel": {"upgradePanelShownPanels": )" +
        std::to_string(panelFlags) + "}}}}";
    if (!uiExtra.empty()) keys += ", " + uiExtra;
    MakeGame(1, LevelObjects(true, "UI/StartPanel", "RunnerGameController", "", keys));
  }
  void MakeUpgradeGame(int powerFlags = 1, int incomeFlags = 1, int panelFlags = 1) {
    MakeUpgradeGame(ButtonJson("Power", powerFlags, -140) + ", " + ButtonJson("Income", incomeFlags, 140),
                    panelFlags);
  }

  static constexpr const char* kPower = "UI/UpgradePanel/Buttons/Power";
  static constexpr const char* kIncome = "UI/UpgradePanel/Buttons/Income";
  UpgradeButtonController& Button(const std::string& path) {
    return *engine->Find(path)->GetComponent<UpgradeButtonController>();
  }
  eng::Text& Label(const std::string& path, const char* child) {
    return *engine->Find(path + "/" + child)->GetComponent<eng::Text>();
  }
  // Money and levels changed behind the buttons' back, then announced as a money change.
  void SetMoney(float money) {
    Store().SetFloat(Data::TotalCurrency, money);
    GameController::OnTotalMoneyChanged.Raise();
  }
};

}  // namespace game::test
