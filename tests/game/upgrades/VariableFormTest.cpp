/*
 * Drives the form that edits one variable asset: Edit opens it with rows filled from the asset,
 * the tests change the text of some rows, and SaveVariables or Back ends the edit. A save writes
 * all filled rows or, if one is refused, none of them, and then the form stays open. Assets are
 * live objects shared by all the cases of a test, so what one case saves is still there for the
 * next. Removed rows leave the form's own list at once, while their objects are counted only after
 * a frame has run.
 */
#include <gmock/gmock.h>

#include <climits>
#include <cmath>
#include <functional>
#include <map>

#include "game/core/BoolVariable.h"
#include "game/core/ClampVariable.h"
#include "game/core/FloatListVariable.h"
#include "game/core/FloatVariable.h"
#include "game/core/IntListVariable.h"
#include "game/core/IntVariable.h"
#include "game/core/StringVariable.h"
#include "game/core/UpgradeVariable.h"
#include "tests/game/upgrades/EditorFixture.h"

using eng::InputField;
using game::BoolVariable;
using game::ClampVariable;
using game::FloatListVariable;
using game::FloatVariable;
using game::IntListVariable;
using game::IntVariable;
using game::StringVariable;
using game::UpgradeVariable;

namespace {

using T = InputField::ContentType;
constexpr T kInt = T::IntegerNumber, kDec = T::DecimalNumber, kStd = T::Standard;

// What the user sees of one row. The defaulted comparison lets the matchers check whole lists of
// rows.
struct Row {
  std::string label;
  T type;
  std::string text, placeholder;
  bool operator==(const Row&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Row;
// without it a mismatch would print as raw bytes.
void PrintTo(const Row& r, std::ostream* os) {
  *os << "{" << r.label << ", " << int(r.type) << ", \"" << r.text << "\", \"" << r.placeholder << "\"}";
}

// Boots once per test and not once per case, which is why later cases see earlier edits.
struct EditorForm : game::test::EditorFixture {
  void SetUp() override { BootEditor(); }
  // Relies on the row template's layout: child 0 is the input field, with the placeholder text as
  // its own child 0, and child 1 is the label.
  std::vector<Row> Shown() {
    std::vector<Row> rows;
    for (auto& r : Form().Rows()) {
      const auto* field = r->GetChild(0)->GetComponent<InputField>();
      const auto* placeholder = r->GetChild(0)->GetChild(0)->GetComponent<eng::Text>();
      rows.push_back({r->GetChild(1)->GetComponent<eng::Text>()->text, field->contentType, field->GetText(),
                      placeholder->text});
    }
    return rows;
  }
  std::string NameLabel() {
    return engine->Find("UI/VariableForm/SafeArea/Window/Name")->GetComponent<eng::Text>()->text;
  }
};

}  // namespace

TEST_F(EditorForm, RowsFollowTheAssetKindInTableOrder) {
  struct Case {
    const char* asset;
    std::vector<Row> rows;
  };
  // Row numbers used by the other tests come from this order. Most kinds have the ID in row 0, so
  // list element n sits in row n + 1. An upgrade has its name in row 0 and five numbers after it,
  // so price n sits in row n + 6.
  const Case cases[] = {
      {"Ints",
       {{"ID", kInt, "5", ""},
        {"Value 0", kInt, "1", ""},
        {"Value 1", kInt, "-2", ""},
        {"Value 2", kInt, "3", ""}}},
      {"Floats", {{"ID", kInt, "6", ""}, {"Value 0", kDec, "0.5", ""}, {"Value 1", kDec, "1.25", ""}}},
      // The current value is not shown, only asked for.
      {"Flag", {{"ID", kInt, "7", ""}, {"Value", kInt, "", "0 or 1"}}},
      {"Range", {{"ID", kInt, "8", ""}, {"Max Value", kDec, "3.5", ""}, {"Min Value", kDec, "-3.5", ""}}},
      {"Speed", {{"ID", kInt, "9", ""}, {"Value", kDec, "12", ""}}},
      {"Count", {{"ID", kInt, "10", ""}, {"Value", kInt, "7", ""}}},
      {"Words", {{"ID", kInt, "11", ""}, {"Value", kStd, "hi there", ""}}},
      // valueIncreasePerLevel is not offered; three prices give rows 6 to 8.
      {"Prices",
       {{"Name", kStd, "Turbo", ""},
        {"Upgrade Max Level", kInt, "4", ""},
        {"Initial Price", kDec, "100", ""},
        {"Initial Value", kDec, "1", ""},
        {"Increase Per Level", kDec, "50", ""},
        {"Increase Of Increase", kDec, "25", ""},
        {"Value 0", kDec, "10", ""},
        {"Value 1", kDec, "20", ""},
        {"Value 2", kDec, "30", ""}}},
      {"Paint", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asset);
    Edit(c.asset);
    EXPECT_THAT(Shown(), ::testing::ElementsAreArray(c.rows));
    EXPECT_EQ(NameLabel(), c.asset);
    // Lets the rows of the form closed in the previous round disappear, so that only this asset's
    // rows are counted.
    Frames(1);
    EXPECT_EQ(Children(kRows).size(), c.rows.size());
    Form().Back();
  }
  // Paint is part of the loop, so opening a kind with no rows must not log an error either.
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(EditorForm, SaveWritesTypedRowsLeavesEmptyOnesAndCloses) {
  struct Case {
    const char* name;
    const char* asset;
    // Row index to the text entered there. Rows not named here keep the text the form opened with
    // and are saved with it.
    std::map<size_t, std::string> typed;
    std::function<void(EditorForm&)> check;
  };
  // The order matters, as some cases build on earlier ones: the empty bool expects the false saved
  // just before it, and the last Range case expects the -5 saved by the swapped range.
  const Case cases[] = {
      {"bool 2 is true",
       "Flag",
       {{1, "2"}},
       [](EditorForm& f) { EXPECT_TRUE(f.Asset<BoolVariable>("Flag").Value); }},
      {"bool 0 is false",
       "Flag",
       {{1, "0"}},
       [](EditorForm& f) { EXPECT_FALSE(f.Asset<BoolVariable>("Flag").Value); }},
      {"bool left empty keeps its value",
       "Flag",
       {{0, "70"}},
       [](EditorForm& f) {
         EXPECT_FALSE(f.Asset<BoolVariable>("Flag").Value);  // from the case before
         EXPECT_EQ(f.Asset<BoolVariable>("Flag").Id, 70);
       }},
      {"list elements by row, length kept",
       "Ints",
       {{0, "50"}, {2, "-20"}, {3, ""}},
       [](EditorForm& f) {
         EXPECT_EQ(f.Asset<IntListVariable>("Ints").Id, 50);
         // Row 2 is element 1, which turns from -2 into -20. Row 3 was emptied, so element 2 keeps
         // its 3 instead of becoming 0 or dropping out of the list.
         EXPECT_THAT(f.Asset<IntListVariable>("Ints").Value, ::testing::ElementsAre(1, -20, 3));
       }},
      {"float list",
       "Floats",
       {{2, "-0.75"}},
       [](EditorForm& f) {
         // Row 2 is element 1 here too; element 0 is saved back from its unchanged text as 0.5.
         EXPECT_THAT(f.Asset<FloatListVariable>("Floats").Value, ::testing::ElementsAre(0.5f, -0.75f));
       }},
      {"range: maximum below minimum is taken as typed",
       "Range",
       {{1, "-5"}, {2, "5"}},
       [](EditorForm& f) {
         // Row 1 is the maximum and row 2 the minimum, and the save neither swaps nor refuses the
         // pair.
         EXPECT_EQ(f.Asset<ClampVariable>("Range").MaxValue, -5);
         EXPECT_EQ(f.Asset<ClampVariable>("Range").MinValue, 5);
       }},
      {"float",
       "Speed",
       {{1, "20"}},
       [](EditorForm& f) { EXPECT_EQ(f.Asset<FloatVariable>("Speed").Value, 20); }},
      {"decimal typed into an integer row is filtered as on the keyboard",
       "Count",
       {{1, "4.5"}},
       [](EditorForm& f) { EXPECT_EQ(f.Asset<IntVariable>("Count").Value, 45); }},
      {"string as typed, spaces and all",
       "Words",
       {{1, " a b "}},
       [](EditorForm& f) { EXPECT_EQ(f.Asset<StringVariable>("Words").Value, " a b "); }},
      {"upgrade rows 6 to 8 are prices 0 to 2",
       "Prices",
       {{0, "Nitro"}, {1, "-1"}, {2, "99.5"}, {5, "0"}, {6, "11"}, {8, "33"}},
       [](EditorForm& f) {
         const auto& u = f.Asset<UpgradeVariable>("Prices");
         EXPECT_EQ(u.UpgradeName, "Nitro");
         EXPECT_EQ(u.UpgradeMaxLevel, -1);
         EXPECT_EQ(u.InitialPrice, 99.5f);
         EXPECT_EQ(u.InitialValue, 1);
         EXPECT_EQ(u.increasePerLevel, 50);
         // A typed 0 is a value and is written; only an empty row leaves the field alone.
         EXPECT_EQ(u.increaseOfIncrease, 0);
         // No row exists for this field, so the save must leave the asset's own number in place.
         EXPECT_EQ(u.valueIncreasePerLevel, 0.5f);
         // Rows 6 and 8 set prices 0 and 2; row 7 was not touched, so price 1 is still 20.
         EXPECT_THAT(u.upgradePrices, ::testing::ElementsAre(11, 20, 33));
       }},
      {"all rows emptied changes nothing",
       "Range",
       {{0, ""}, {1, ""}, {2, ""}},
       [](EditorForm& f) {
         // Still the value from the swapped range case, while the ID of 8 was not changed by any
         // case.
         EXPECT_EQ(f.Asset<ClampVariable>("Range").MaxValue, -5);
         EXPECT_EQ(f.Asset<ClampVariable>("Range").Id, 8);
       }},
      {"a kind the editor does not know: the save only closes", "Paint", {}, [](EditorForm&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Edit(c.asset);
    for (auto& [row, text] : c.typed) {
      // Empties the field directly, so a case with "" really leaves the row empty, whatever typing
      // no characters does to the old text.
      Field(row).SetText("");
      Type(row, text);
    }
    Form().SaveVariables();
    c.check(*this);
    EXPECT_FALSE(FormOpen());
    // The form forgets its rows during the save itself; the row objects are checked one frame
    // later.
    EXPECT_TRUE(Form().Rows().empty());
    Frames(1);
    EXPECT_TRUE(Children(kRows).empty());
  }
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
  // Edits live in memory only.
  EXPECT_FALSE(Store().HasKey("NitroLevel"));
}

TEST_F(EditorForm, RefusedSaveWritesNothingKeepsTheFormAndNamesTheRow) {
  struct Case {
    const char* asset;
    // A map, so rows are filled in ascending order however the case lists them. In the Ints case
    // the refused ID is row 0 and the good 99 is row 1, so a save that skipped only the bad row
    // would be caught as well.
    std::map<size_t, std::string> typed;
    // The row and the text that the error line has to quote. "-", "." and "-." can be typed on the
    // way to a number but are none themselves; 2147483648 and -2147483649 lie one step outside the
    // range of a 32-bit int.
    std::string label, text;
  };
  // Each case also types a good value into an earlier row: it must not land.
  const Case cases[] = {
      {"Range", {{0, "99"}, {1, "-"}}, "Max Value", "-"},
      {"Range", {{1, "1"}, {2, "."}}, "Min Value", "."},
      {"Range", {{0, "99"}, {2, "-."}}, "Min Value", "-."},
      {"Count", {{0, "99"}, {1, "2147483648"}}, "Value", "2147483648"},
      {"Ints", {{1, "99"}, {0, "-2147483649"}}, "ID", "-2147483649"},
      {"Prices", {{2, "1"}, {0, "Piston"}}, "Name", "Piston"},
      {"Prices", {{2, "1"}, {0, "   "}}, "Name", "   "},
      {"Prices", {{0, "Nitro"}, {7, "-"}}, "Value 1", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label + " = \"" + c.text + "\"");
    // Each case expects exactly one error line, so those of the case before have to go.
    eng::Log::Clear();
    // All four assets are compared with their first values in every round, not just the one being
    // edited. This also shows that nothing leaked from an earlier case.
    const auto& range = Asset<ClampVariable>("Range");
    const auto& count = Asset<IntVariable>("Count");
    const auto& prices = Asset<UpgradeVariable>("Prices");
    const auto& ints = Asset<IntListVariable>("Ints");
    Edit(c.asset);
    const size_t rows = Form().Rows().size();
    for (auto& [row, text] : c.typed) Type(row, text);
    Form().SaveVariables();
    EXPECT_EQ(std::make_tuple(range.Id, range.MaxValue, range.MinValue), std::make_tuple(8, 3.5f, -3.5f));
    EXPECT_EQ(std::make_tuple(count.Id, count.Value), std::make_tuple(10, 7));
    EXPECT_EQ(std::make_tuple(prices.UpgradeName, prices.InitialPrice, prices.upgradePrices),
              std::make_tuple(std::string("Turbo"), 100.0f, std::vector<float>{10, 20, 30}));
    EXPECT_EQ(std::make_tuple(ints.Id, ints.Value), std::make_tuple(5, std::vector<int>{1, -2, 3}));
    EXPECT_TRUE(FormOpen());
    EXPECT_EQ(Form().Rows().size(), rows);
    Frames(1);
    EXPECT_EQ(Children(kRows).size(), rows);
    const auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("\"" + c.label + "\": \"" + c.text + "\""));
    // A refused save leaves the form open, so it is closed here without writing before the next
    // asset is opened.
    Form().Back();
  }
}

// Nothing is typed in the first two loops: Edit turns the value into text and SaveVariables parses
// that text. An equal result means the text carries enough digits to give back the same number.
TEST_F(EditorForm, EveryWrittenValueReadsBackTheSame) {
  auto& speed = Asset<FloatVariable>("Speed");
  // Includes values near the ends of the float range: -3.4e38 is close to the lowest float and
  // 1.17549435e-38 is the smallest normal one.
  for (float v : {0.0f, -0.0f, 0.1f, 12.5f, 1e20f, 1.5e-7f, -3.4e38f, 1.17549435e-38f}) {
    SCOPED_TRACE(v);
    speed.Value = v;
    Edit("Speed");
    Form().SaveVariables();
    // -0 comes back as 0 (labels never show "-0"): equal, as a number.
    EXPECT_EQ(speed.Value, v);
  }
  auto& count = Asset<IntVariable>("Count");
  for (int v : {0, INT_MAX, INT_MIN, -1}) {
    SCOPED_TRACE(v);
    count.Value = v;
    // The ID has a row of its own, so the integer limits go through both rows.
    count.Id = v;
    Edit("Count");
    Form().SaveVariables();
    EXPECT_EQ(count.Value, v);
    EXPECT_EQ(count.Id, v);
  }
  // Typed by hand, in the general format's own spellings.
  for (auto [text, v] : {std::pair{"1E+20", 1e20f}, {"1.5E-07", 1.5e-7f}, {"-0", -0.0f}}) {
    SCOPED_TRACE(text);
    Edit("Speed");
    Field(1).SetText(text);
    Form().SaveVariables();
    // For "-0" this only proves a zero, since 0 and -0 compare equal.
    EXPECT_EQ(speed.Value, v);
  }
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(EditorForm, SecondAssetOpenedOverTheFirstReplacesItsRows) {
  Edit("Range");
  // This edit is never saved; it has to vanish when Speed takes over the form.
  Type(1, "9");
  Frames(1);
  // The list button of another asset, pressed while the form is open.
  Edit("Speed");
  EXPECT_EQ(NameLabel(), "Speed");
  Frames(1);
  // After the frame only Speed's two rows are left, so Range's three were destroyed and not merely
  // added to.
  EXPECT_THAT(Children(kRows), ::testing::ElementsAre("ID", "Value"));
  Type(1, "30");
  Form().SaveVariables();
  EXPECT_EQ(Asset<FloatVariable>("Speed").Value, 30);
  // The save went to the asset opened last, and the 9 typed for Range was dropped.
  EXPECT_EQ(Asset<ClampVariable>("Range").MaxValue, 3.5f);
  Frames(1);
  EXPECT_TRUE(Children(kRows).empty());
}

TEST_F(EditorForm, BackDestroysTheRowsAndWritesNothing) {
  Edit("Range");
  Type(1, "9");
  Form().Back();
  EXPECT_FALSE(FormOpen());
  Frames(1);
  EXPECT_TRUE(Children(kRows).empty());
  // The typed 9 lived only in the row, so the asset still has its old maximum.
  EXPECT_EQ(Asset<ClampVariable>("Range").MaxValue, 3.5f);
}
