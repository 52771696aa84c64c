/*
 * Checks upgrade pricing and the buttons that sell upgrades. The first tests call PriceOf on
 * assets built in memory; the others boot a game with the upgrade screen and read labels, colours
 * and the save. A button re-reads its level, maximum and price when the money changes, so those
 * tests write the level and maximum first and call SetMoney last. Purchases are checked both in
 * the running store and in the file it writes.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <memory>
#include <optional>

#include "engine/store/Store.h"
#include "game/core/Data.h"
#include "game/screens/PanelManager.h"
#include "game/upgrades/UpgradePanel.h"
#include "tests/game/upgrades/UpgradeFixture.h"

using game::Data;
using game::GameController;
using game::UpgradeButtonController;
using game::UpgradeVariable;

namespace {

// The price fields of an upgrade (assets themselves do not copy).
struct Curve {
  // The price of level 1, the first step, and how much each later step grows: 100, 50, 10 gives
  // 100, 150, 210, 280.
  float initial, increase, increaseOfIncrease;
  // Explicit prices, the first for level 1. A level the list covers takes its price from here
  // instead of the formula.
  std::vector<float> prices;
};
// The caller owns the result. In a call such as PriceOf(*Upgrade(c), level) the temporary lives
// until the full expression ends, which is long enough because the price comes back by value.
std::unique_ptr<UpgradeVariable> Upgrade(const Curve& c) {
  auto u = std::make_unique<UpgradeVariable>();
  u->InitialPrice = c.initial;
  u->increasePerLevel = c.increase;
  u->increaseOfIncrease = c.increaseOfIncrease;
  u->upgradePrices = c.prices;
  return u;
}

// The step rule as it reads, for comparison at levels where recursing is safe.
float Recursive(const UpgradeVariable& u, int level) {
  // Level must be 1 or more, since a lower one never meets this end. The depth equals the level,
  // and the price list is ignored.
  if (level == 1) return u.InitialPrice;
  // The order of the two additions matters: the bit-for-bit test compares against exactly this
  // rounding. At level 2 the last term is zero, so the first step is the plain increase.
  return Recursive(u, level - 1) + u.increasePerLevel + u.increaseOfIncrease * float(level - 2);
}

struct Upgrades : game::test::UpgradeFixture {};

}  // namespace

TEST(UpgradePrice, ListThenFormulaAndNoPriceBelowLevelOne) {
  struct Case {
    const char* name;
    Curve curve;
    int level;
    std::optional<float> price;
  };
  const Curve plain{100, 50, 10, {}};
  const Curve listed{100, 50, 10, {10, 20}};
  // With a two-entry list, level 3 costs 100 + 50 + 60 = 210, as if the list were not there.
  // Levels below 1 must give no price before the list is indexed.
  const Case cases[] = {
      {"level 1", plain, 1, 100.0f},
      {"level 2", plain, 2, 150.0f},
      {"level 3", plain, 3, 210.0f},
      {"level 4", plain, 4, 280.0f},
      {"level 5", plain, 5, 360.0f},
      {"list level 1", listed, 1, 10.0f},
      {"list level 2", listed, 2, 20.0f},
      {"past the list: the formula, not the list continued", listed, 3, 210.0f},
      {"level 0", plain, 0, std::nullopt},
      {"level -3", plain, -3, std::nullopt},
      {"level -3 with a list", listed, -3, std::nullopt},
      {"the shipped Power, level 3", {100, 50, 25, {}}, 3, 225.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both sides are optionals, so an empty one matches just another empty one and a missing price
    // cannot pass for 0.
    EXPECT_EQ(UpgradeButtonController::PriceOf(*Upgrade(c.curve), c.level), c.price);
  }
}

TEST(UpgradePrice, StepwiseSumMatchesTheRecursionBitForBit) {
  // Values with no exact binary form, so any change of operation order shows.
  const auto up = Upgrade({0.3f, 0.7f, 0.1f, {}});
  // The reference points into the asset, so the owning pointer has to stay in scope for the whole
  // loop.
  const UpgradeVariable& u = *up;
  for (int level : {1, 2, 3, 17, 250, 2000})
    EXPECT_EQ(UpgradeButtonController::PriceOf(u, level), Recursive(u, level)) << "level " << level;
}

// The last check uses a curve whose true value at level 5,000,000 is about 1.25e43, beyond the
// float limit of about 3.4e38, so the result has to be bounded to stay finite.
TEST(UpgradePrice, LevelsFarBeyondPlayAreFiniteAndContinueTheCurve) {
  const auto up = Upgrade({100, 50, 25, {}});
  const UpgradeVariable& u = *up;
  const int edge = UpgradeButtonController::kStepwiseLevels;
  const float last = *UpgradeButtonController::PriceOf(u, edge);
  const float next = *UpgradeButtonController::PriceOf(u, edge + 1);
  // The closed form takes over where the loop stops: both sides of the seam
  // sit on the curve (the long float sum within its rounding drift) and it rises.
  auto exact = [](double level) { return 100.0 + (level - 1) * 50.0 + 25.0 * (level - 1) * (level - 2) / 2; };
  // The loop adds up rounding errors over many float steps, hence 1e-4 relative. The closed form
  // gets 1e-7, little more than the single rounding to float. As a check on exact: level 3 gives
  // 100 + 100 + 25 = 225.
  EXPECT_NEAR(last, exact(edge), exact(edge) * 1e-4);
  EXPECT_NEAR(next, exact(edge + 1), exact(edge + 1) * 1e-7);
  EXPECT_GT(next, last);
  // The second level is the largest int, so adding even 1 to it in int arithmetic would overflow.
  for (int level : {5'000'000, 2'147'483'647}) {
    const std::optional<float> p = UpgradeButtonController::PriceOf(u, level);
    ASSERT_TRUE(p.has_value());
    EXPECT_TRUE(std::isfinite(*p)) << level;
    EXPECT_GT(*p, next) << level;
  }
  // Even a curve that leaves float range gives a price a label can show.
  EXPECT_TRUE(
      std::isfinite(*UpgradeButtonController::PriceOf(*Upgrade({1e30f, 1e30f, 1e30f, {}}), 5'000'000)));
}

TEST_F(Upgrades, LooksFollowMoneyLevelAndMaximum) {
  MakeUpgradeGame();
  Boot("Level 1");
  const auto* panel = game::PanelManager::GetPanel<game::UpgradePanel>();
  ASSERT_NE(panel, nullptr);
  struct Case {
    const char* name;
    float money;
    int level, max;
    const char* levelText;
    const char* priceText;  // nullptr: hidden
    bool interactable, enabledLook;
  };
  // One button goes through all rows in order, and some rows depend on the one before: after MAX
  // has hidden the price and icon, a raised maximum must bring them back. A maximum of -1 means
  // none, and MAX starts one level past the maximum. Level 40 costs 100 + 39 * 50 + 10 * 741 =
  // 9460.
  const Case cases[] = {
      {"money equal to the price", 100, 1, -1, "LEVEL 1", "100", true, true},
      {"just short of it", 99.5f, 1, -1, "LEVEL 1", "100", false, false},
      {"no maximum at a high level", 1e9f, 40, -1, "LEVEL 40", "9460", true, true},
      {"maximum 5 at level 5: still for sale", 1000, 5, 5, "LEVEL 5", "360", true, true},
      {"maximum 5 at level 6", 1000, 6, 5, "MAX", nullptr, false, false},
      {"maximum raised again: the price and icon come back", 1000, 6, 10, "LEVEL 6", "450", true, true},
      {"back to MAX, then short of money once raised", 100, 6, 5, "MAX", nullptr, false, false},
      {"raised while short of money", 100, 6, 10, "LEVEL 6", "450", false, false},
  };
  UpgradeButtonController& power = Button(kPower);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Store().SetInt("PowerLevel", c.level);
    power.upgradeVar->UpgradeMaxLevel = c.max;
    // Must follow the two writes above, as this is what refreshes the button. Several neighbouring
    // rows set 1000 again, so the refresh has to come even when the amount stays the same.
    SetMoney(c.money);
    EXPECT_EQ(Label(kPower, "Level").text, c.levelText);
    eng::GameObject* price = engine->Find(std::string(kPower) + "/Price");
    eng::GameObject* icon = engine->Find(std::string(kPower) + "/Icon");
    EXPECT_EQ(price->ActiveSelf(), c.priceText != nullptr);
    EXPECT_EQ(icon->ActiveSelf(), c.priceText != nullptr);
    // A hidden price label may keep its old text and colour, so neither is compared.
    if (c.priceText) {
      EXPECT_EQ(Label(kPower, "Price").text, c.priceText);
    }
    EXPECT_EQ(engine->Find(kPower)->GetComponent<eng::Button>()->IsInteractable(), c.interactable);
    const glm::vec4 look = c.enabledLook ? panel->enabledColor : panel->disabledColor;
    EXPECT_EQ(Label(kPower, "Name").color, look);
    EXPECT_EQ(Label(kPower, "Level").color, look);
    if (c.priceText) {
      EXPECT_EQ(Label(kPower, "Price").color, look);
      EXPECT_EQ(icon->GetComponent<eng::Image>()->GetColor(), look);
    }
    EXPECT_EQ(Label(kPower, "Name").text, "Power");
  }
  // An explicit price in the general number format.
  power.upgradeVar->UpgradeMaxLevel = -1;
  // One entry covers level 1, so the fraction reaches the label unrounded.
  power.upgradeVar->upgradePrices = {12.5f};
  Store().SetInt("PowerLevel", 1);
  SetMoney(12.5f);
  EXPECT_EQ(Label(kPower, "Price").text, "12.5");
  EXPECT_TRUE(engine->Find(kPower)->GetComponent<eng::Button>()->IsInteractable());
  EXPECT_EQ(Errors(), "");
}

TEST_F(Upgrades, ASavedLevelBelowOneHasNoPriceAndOneErrorLine) {
  for (int level : {0, -3}) {
    SCOPED_TRACE(level);
    std::filesystem::remove_all(dir / "save");
    // The error count below covers this pass alone, so lines logged by the previous one have to
    // go.
    eng::Log::Clear();
    MakeUpgradeGame();
    Boot("Level 1");
    Store().SetInt("PowerLevel", level);
    SetMoney(1e6f);
    // The second change refreshes the button again, yet the bad level must be reported once, not
    // on each refresh.
    SetMoney(2e6f);
    EXPECT_EQ(Label(kPower, "Level").text, "LEVEL " + std::to_string(level));
    EXPECT_EQ(Label(kPower, "Price").text, "-");
    EXPECT_FALSE(engine->Find(kPower)->GetComponent<eng::Button>()->IsInteractable());
    EXPECT_EQ(eng::Log::ErrorCount(), 1) << Errors();
    EXPECT_THAT(Errors(), testing::HasSubstr("\"PowerLevel\""));
    EXPECT_THAT(Errors(), testing::HasSubstr(kPower));
    // Pressing it anyway buys nothing.
    Button(kPower).Upgrade();
    // The direct call above goes round the button's interactable state, so Upgrade itself has to
    // refuse a level without a price.
    EXPECT_EQ(Store().GetInt("PowerLevel"), level);
    EXPECT_EQ(Store().GetFloat(Data::TotalCurrency), 2e6f);
    // A repaired level prices again.
    Store().SetInt("PowerLevel", 2);
    SetMoney(150);
    EXPECT_EQ(Label(kPower, "Price").text, "150");
    EXPECT_TRUE(engine->Find(kPower)->GetComponent<eng::Button>()->IsInteractable());
  }
}

TEST_F(Upgrades, APurchaseReachesTheFileAsOneCommit) {
  MakeUpgradeGame();
  Boot("Level 1");
  const std::string file = Store().Path();
  // What a second reader of the file sees the moment the money changes, and
  // thus what a kill at that moment would leave behind.
  struct Seen {
    float money;
    int level;
    float amount;
  };
  std::vector<Seen> seen;
  // A failed ASSERT inside leaves just the lambda; the entry it fails to add then shows up in the
  // size checks below.
  auto peek = GameController::OnTotalMoneyChanged.Subscribe([&] {
    // A separate store opened on the same path sees what has reached the disk, not values still
    // held in the game's memory.
    eng::Store other;
    ASSERT_TRUE(other.Open(file));
    seen.push_back(
        {other.GetFloat(Data::TotalCurrency), other.GetInt("PowerLevel"), other.GetFloat("PowerAmount")});
  });
  // 260 pays for level 1 at 100 and level 2 at 150, leaving 10, which is short of the 210 asked
  // next.
  SetMoney(260);
  // Drops the entry that SetMoney itself caused, so what follows counts purchases.
  seen.clear();
  Press(kPower);
  // One notification per purchase, and by then money, level and amount must all be in the file.
  // Saving any of them after the notification would show an old value here.
  ASSERT_EQ(seen.size(), 1u);
  // Seeded amount 2 (InitialValue) plus the step of 0.5.
  EXPECT_EQ(seen[0].money, 160.0f);
  EXPECT_EQ(seen[0].level, 2);
  EXPECT_EQ(seen[0].amount, 2.5f);
  EXPECT_EQ(Label(kPower, "Level").text, "LEVEL 2");
  EXPECT_EQ(Label(kPower, "Price").text, "150");
  EXPECT_TRUE(engine->Find(kPower)->GetComponent<eng::Button>()->IsInteractable());

  // The second purchase leaves too little for level 3: the disabled look
  // shows the new level and the new price.
  Press(kPower);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].money, 10.0f);
  EXPECT_EQ(seen[1].level, 3);
  EXPECT_EQ(seen[1].amount, 3.0f);
  EXPECT_EQ(Label(kPower, "Level").text, "LEVEL 3");
  EXPECT_EQ(Label(kPower, "Price").text, "210");
  EXPECT_FALSE(engine->Find(kPower)->GetComponent<eng::Button>()->IsInteractable());
  // Its press is refused by the button: nothing more is bought.
  Press(kPower);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(Store().GetInt("PowerLevel"), 3);

  // The Income button re-checked on each money change: 40 is out of reach now.
  EXPECT_FALSE(engine->Find(kIncome)->GetComponent<eng::Button>()->IsInteractable());
  // No amount saved: the purchase starts from 1.
  Store().DeleteKey("IncomeAmount");
  // Exactly the price of the first Income level, so the purchase leaves 0. With no saved amount it
  // goes from 1 to 1.25.
  SetMoney(40);
  Press(kIncome);
  eng::Store other;
  ASSERT_TRUE(other.Open(file));
  EXPECT_EQ(other.GetFloat("IncomeAmount"), 1.25f);
  EXPECT_EQ(other.GetInt("IncomeLevel"), 2);
  EXPECT_EQ(other.GetFloat(Data::TotalCurrency), 0.0f);
  EXPECT_EQ(Errors(), "");
}

TEST_F(Upgrades, MissingSceneObjectsAreReportedAndSkipped) {
  struct Case {
    const char* name;
    std::string buttons;     // the screen's buttons
    std::string uiExtra;     // more keys of the UI instance
    std::string objectPath;  // named in the one error line
    std::string press;       // pressed afterwards; nothing is bought
  };
  const std::string bare =
      R"({"name": "Bare", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
      {"type": "Image"}, {"type": "UpgradeButtonController", "upgradeVar": "Power", "upgradeButtonShownPanels": 1}]})";
  // The row without labels has to stay last, because the purchase after the loop runs on the game
  // it leaves behind. Its empty path means no error is expected: labels and icon set to null are
  // allowed.
  const Case cases[] = {
      {"no button component", bare, "", "UI/UpgradePanel/Buttons/Bare", "UI/UpgradePanel/Buttons/Bare"},
      {"no upgrade asset",
       R"({"template": "UpgradeButton", "name": "Empty", "set": {"UpgradeButtonController": {"upgradeButtonShownPanels": 1}}})",
       "", "UI/UpgradePanel/Buttons/Empty", "UI/UpgradePanel/Buttons/Empty"},
      {"no upgrade screen above it", ButtonJson("Power", 1),
       R"("children": [{"template": "UpgradeButton", "name": "Loose", "set": {"UpgradeButtonController": {"upgradeVar": "Income"}}}])",
       "UI/Loose", ""},
      {"no labels or icon",
       R"({"template": "UpgradeButton", "name": "Power", "set": {"UpgradeButtonController": {"upgradeVar": "Power",
           "buttonNameLabel": null, "buttonIcon": null, "buttonLevelText": null, "buttonPriceText": null}}})",
       "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir / "save");
    eng::Log::Clear();
    MakeUpgradeGame(c.buttons, 1, c.uiExtra);
    Boot("Level 1");
    SetMoney(50);
    // A second money change, so an error repeated on each refresh would push the count past 1.
    SetMoney(1000);
    if (c.objectPath.empty()) {
      EXPECT_EQ(eng::Log::ErrorCount(), 0) << Errors();
    } else {
      EXPECT_EQ(eng::Log::ErrorCount(), 1) << Errors();
      // The trailing space makes the path match as a whole, not as the start of a longer one.
      EXPECT_THAT(Errors(), testing::HasSubstr(c.objectPath + " "));
    }
    if (!c.press.empty()) {
      Press(c.press);
      EXPECT_EQ(Store().GetFloat(Data::TotalCurrency), 1000.0f);
    }
  }
  // Without labels the purchase itself still works.
  Press(kPower);
  // The 1000 set in the last case, less 100 for level 1, leaves the 900 checked next.
  EXPECT_EQ(Store().GetInt("PowerLevel"), 2);
  EXPECT_EQ(Store().GetFloat(Data::TotalCurrency), 900.0f);
}

TEST_F(Upgrades, TheLooseButtonKeepsItsDefaultColours) {
  MakeUpgradeGame(
      ButtonJson("Power", 1), 1,
      R"("children": [{"template": "UpgradeButton", "name": "Loose", "set": {"UpgradeButtonController": {"upgradeVar": "Income"}}}])");
  Boot("Level 1");
  SetMoney(1000);
  // This button hangs directly under UI, with no upgrade screen to take enabled or disabled
  // colours from, so it stays white although 1000 covers its price. The price label is still
  // filled in.
  EXPECT_EQ(Label("UI/Loose", "Name").color, glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(Label("UI/Loose", "Price").text, "40");
}
