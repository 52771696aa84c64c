/*
 * Exercises the in-game variable editor from the button that opens it to the effects of a save.
 * Opening it fills a list with one button per asset, and each button leads to the shared form that
 * edits the asset. The tests also follow the ways out of the list (back, start and restart), its
 * position next to the upgrade screen, and the errors logged for broken templates. Content files
 * and settings are put in place before a boot, whereas fields of live objects are changed after
 * it.
 */
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ClampVariable.h"
#include "game/core/Data.h"
#include "game/core/UpgradeVariable.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/PanelManager.h"
#include "game/screens/StartPanel.h"
#include "game/upgrades/ButtonData.h"
#include "tests/game/upgrades/EditorFixture.h"

using game::ButtonData;
using game::Data;
using game::PanelManager;

namespace {

struct Editor : game::test::EditorFixture {
  // Reads the whole event log from disk. A file that does not exist gives an empty string, because
  // nothing is copied from the unopened stream.
  std::string Analytics() {
    std::ifstream in(dir / "save" / "analytics-events.jsonl");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  glm::vec2 Offset(const char* path) {
    return engine->Find(path)->GetComponent<eng::RectTransform>()->GetAnchoredPosition();
  }
};

}  // namespace

TEST_F(Editor, ListHasOneButtonPerAssetWithItsNameIconAndForm) {
  BootEditor();
  OpenEditor();
  EXPECT_THAT(Children(kList), ::testing::ElementsAre("Ints", "Floats", "Flag", "Range", "Speed", "Count",
                                                      "Words", "Prices", "Paint", "Power"));
  // Paint is left out because its kind has no icon; it is checked separately below the loop.
  // Prices and Power are both upgrades and share one.
  const std::pair<const char*, const char*> icons[] = {
      {"Ints", "EditorIntList"}, {"Floats", "EditorFloatList"}, {"Flag", "EditorBool"},
      {"Range", "EditorClamp"},  {"Speed", "EditorFloat"},      {"Count", "EditorInt"},
      {"Words", "EditorString"}, {"Prices", "EditorUpgrade"},   {"Power", "EditorUpgrade"}};
  for (auto [asset, icon] : icons) {
    SCOPED_TRACE(asset);
    eng::GameObject* b = engine->Find(std::string(kList) + "/" + asset);
    EXPECT_EQ(b->GetChild(0)->GetComponent<eng::Text>()->text, asset);
    EXPECT_EQ(b->GetChild(1)->GetComponent<eng::Image>()->GetSprite(), icon);
    EXPECT_TRUE(b->GetChild(1)->ActiveSelf());
    // Compares pointers: the button must refer to the loaded asset itself, as edits to a copy
    // would not reach the game.
    EXPECT_EQ(b->GetComponent<ButtonData>()->currentObject.get(), content->FindAsset(asset));
    EXPECT_EQ(b->GetComponent<ButtonData>()->SetVariables.get(), &Form());
  }
  // A kind without an icon shows none.
  EXPECT_FALSE(engine->Find(std::string(kList) + "/Paint")->GetChild(1)->ActiveSelf());
  EXPECT_EQ(Manager().Icons(content->FindAsset("Paint")), "");
  // Built once: closing and opening again adds nothing.
  Manager().Back();
  EXPECT_FALSE(engine->Find(kEditor)->ActiveSelf());
  OpenEditor();
  EXPECT_EQ(Children(kList).size(), 10u);

  Press(std::string(kList) + "/Range");
  EXPECT_TRUE(FormOpen());
  EXPECT_EQ(engine->Find("UI/VariableForm/SafeArea/Window/Name")->GetComponent<eng::Text>()->text, "Range");
  EXPECT_THAT(Children(kRows), ::testing::ElementsAre("ID", "Max Value", "Min Value"));
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(Editor, ListAndFormSitHigherWhenTheUpgradeButtonsShareTheStartScreen) {
  // The list and the form move up by 250 when the upgrade screen's flags include 1, the start
  // screen. 1 | 2 still contains it, while 2 and 4 | 8 do not and leave both at 0.
  for (auto [flags, y] : {std::pair{1, 250.0f}, {1 | 2, 250.0f}, {2, 0.0f}, {4 | 8, 0.0f}}) {
    SCOPED_TRACE(flags);
    BootEditor(flags);
    OpenEditor();
    EXPECT_EQ(Offset(kEditor), glm::vec2(0, y));
    EXPECT_EQ(Offset(kForm), glm::vec2(0, y));
  }
}

TEST_F(Editor, StartAndBackCloseTheList) {
  BootEditor();
  // A level other than the first, so the report below shows that the stored number was sent.
  Store().SetInt(Data::Level, 3);
  OpenEditor();
  Manager().StartGame();
  EXPECT_TRUE(PanelManager::IsPanelActive<game::GamePlayPanel>());
  // With an empty history there is no way back from the running level into the editor.
  EXPECT_TRUE(PanelManager::instance->_history.empty());
  EXPECT_FALSE(engine->Find(kEditor)->ActiveSelf());
  EXPECT_THAT(engine->GetAnalytics().SentReports(),
              ::testing::ElementsAre(eng::Analytics::Report{eng::Analytics::Report::Kind::LevelStarted, 3}));
}

TEST_F(Editor, RestartWipesProgressAndPlaysLevelOneAsAFirstRun) {
  // Called for the button template it writes; the MakeGame below then builds the levels again,
  // this time three of them.
  MakeUpgradeGame();
  // Several level scenes, so "the next level" would be another one.
  MakeGame(3,
           LevelObjects(
               true, "UI/StartPanel", "RunnerGameController", "",
               R"("override": {"UpgradePanel": {"set": {"UpgradePanel": {"upgradePanelShownPanels": 1}}}})"));
  Boot("Level 1");
  // What the store holds after a first start, and so what a restart has to bring back.
  const nlohmann::json seed = Store().ToJson();
  Store().SetInt(Data::Level, 7);
  Store().SetFloat(Data::TotalCurrency, 900);
  Store().SetInt("PowerLevel", 4);
  // A key unknown to the game. Resetting only the known keys would leave it behind, and the
  // comparison with the seed would fail.
  Store().SetString("Stray", "x");
  Store().Save();
  // Starts from another level, so that ending in Level 1 cannot be a mere reload of the current
  // scene.
  Boot("Level 2");
  // The log keeps growing across boots; its length now lets the test look only at what the restart
  // adds.
  const std::string before = Analytics();
  OpenEditor();
  Manager().RestartGame();
  Frames(2);
  EXPECT_EQ(engine->ActiveSceneName(), "Level 1");
  EXPECT_TRUE(PanelManager::IsPanelActive<game::StartPanel>());
  EXPECT_EQ(Store().ToJson(), seed);
  // On disk too, as the next start reads it.
  eng::Store second;
  // A separate store reads the file again, so values that were only reset in memory would show up
  // here.
  ASSERT_TRUE(second.Open((dir / "save" / "progress.db").string()));
  EXPECT_EQ(second.ToJson(), seed);
  const std::string added = Analytics().substr(before.size());
  EXPECT_THAT(added, ::testing::Not(::testing::HasSubstr("level_completed")));
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(Editor, SavedUpgradeShowsOnItsButtonAtOnce) {
  BootEditor();
  SetMoney(60);
  OpenEditor();
  Edit("Power");
  // Power is an upgrade, so row 0 is its name and row 2 its initial price.
  Type(0, "Boost");
  Field(2).SetText("");
  Type(2, "40");
  Form().SaveVariables();
  EXPECT_EQ(Label(kPower, "Price").text, "40");
  EXPECT_EQ(Label(kPower, "Name").text, "Boost");
  // The 60 set earlier covers the new price of 40. No money event follows the save, so the save
  // itself must have made the button refresh.
  EXPECT_TRUE(engine->Find(kPower)->GetComponent<eng::Button>()->IsInteractable());
}

TEST_F(Editor, DeveloperButtonNeedsTheSceneSwitchAndTheSetting) {
  struct Case {
    bool scene;
    const char* setting;  // none: not set
    bool shown;
  };
  // Both conditions have to hold: with the scene switch on, a setting of "false" and a missing
  // setting both hide the button, and with the switch off even "true" does not show it.
  for (const Case& c : {Case{true, "true", true}, Case{true, "false", false}, Case{true, nullptr, false},
                        Case{false, "true", false}}) {
    SCOPED_TRACE(std::to_string(c.scene) + " " + (c.setting ? c.setting : "unset"));
    // The setting is replaced before the boot, so nothing from the previous case remains.
    settings.clear();
    if (c.setting) settings.emplace_back("developer.editor", c.setting);
    BootEditor();
    auto* start = PanelManager::GetPanel<game::StartPanel>();
    start->activateDeveloperPage = c.scene;
    // The switch was changed after the boot had already shown the panel, so it is shown again to
    // decide anew about the button.
    start->Show();
    EXPECT_EQ(start->developerPage->gameObject()->ActiveSelf(), c.shown);
    // A hidden button cannot be pressed, so only the first case goes on to open the editor.
    if (!c.shown) continue;
    Press(start->developerPage);
    EXPECT_TRUE(engine->Find(kEditor)->ActiveSelf());
  }
}

TEST_F(Editor, MissingPartsAreOneErrorEachAndSkipped) {
  struct Case {
    const char* name;
    const char* file;  // replaces a shipped template
    const char* json;
    // Names one object, Range's list button or the Max Value row, because a broken template can
    // log a similar line for each object built from it.
    const char* error;  // a piece of the one error line
  };
  const Case cases[] = {
      {"list button without an icon", "VariableButton",
       R"({"name": "B", "components": [{"type": "RectTransform"}, {"type": "Button"}, {"type": "ButtonData"}],
           "children": [{"name": "Label", "components": [{"type": "Text"}]}]})",
       "List/Range has no image at child 1"},
      {"list button without a label", "VariableButton",
       R"({"name": "B", "components": [{"type": "RectTransform"}, {"type": "Button"}, {"type": "ButtonData"}],
           "children": [{"name": "A"}, {"name": "Icon", "components": [{"type": "Image"}]}]})",
       "List/Range has no text label"},
      {"list button without its data", "VariableButton",
       R"({"name": "B", "components": [{"type": "RectTransform"}, {"type": "Button"}],
           "children": [{"name": "Label", "components": [{"type": "Text"}]},
                        {"name": "Icon", "components": [{"type": "Image"}]}]})",
       "List/Range has no ButtonData"},
      {"list button without a button", "VariableButton",
       R"({"name": "B", "components": [{"type": "RectTransform"}, {"type": "ButtonData"}],
           "children": [{"name": "Label", "components": [{"type": "Text"}]},
                        {"name": "Icon", "components": [{"type": "Image"}]}]})",
       "List/Range has no Button component"},
      {"row without an input field", "VariableRow",
       R"({"name": "R", "components": [{"type": "RectTransform"}],
           "children": [{"name": "F"}, {"name": "Label", "components": [{"type": "Text"}]}]})",
       "Rows/Max Value has no input field at child 0"},
      {"row without a label", "VariableRow",
       R"({"name": "R", "components": [{"type": "RectTransform"}],
           "children": [{"name": "F", "components": [{"type": "InputField"}]}]})",
       "Rows/Max Value has no label"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes both replacements, so only this case's template is broken. For the first case there
    // may be nothing to delete, which remove_all accepts.
    std::filesystem::remove_all(dir / "content/g/templates/VariableButton.json");
    std::filesystem::remove_all(dir / "content/g/templates/VariableRow.json");
    Write(std::string("content/g/templates/") + c.file + ".json", c.json);
    BootEditor();
    // Drops what the boot logged; only opening the list and the form counts here.
    eng::Log::Clear();
    OpenEditor();
    Frames(1);
    Edit("Range");
    Frames(1);
    const auto errors = ErrorLines();
    // Counts the lines with the expected piece instead of all lines, as the other buttons or rows
    // made from the same template may log their own.
    const auto hits = std::count_if(errors.begin(), errors.end(), [&](const std::string& e) {
      return e.find(c.error) != std::string::npos;
    });
    EXPECT_EQ(hits, 1) << ::testing::PrintToString(errors);
    // Saving what could be built still works.
    Form().SaveVariables();
    EXPECT_FALSE(FormOpen());
  }
}

TEST_F(Editor, NoUpgradeScreenLeavesTheListInPlace) {
  BootEditor();
  // Cleared after the boot, so the missing reference is first met when the list opens.
  Manager().upgradePanel = nullptr;
  eng::Log::Clear();
  OpenEditor();
  // Without an upgrade screen there are no flags to look at, so the list is not moved up. It logs
  // one error and still builds all ten buttons.
  EXPECT_EQ(Offset(kEditor), glm::vec2(0, 0));
  EXPECT_THAT(ErrorLines(),
              ::testing::ElementsAre(::testing::HasSubstr("UI/VariableEditor has no upgrade screen")));
  EXPECT_EQ(Children(kList).size(), 10u);
}
