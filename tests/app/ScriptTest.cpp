/*
 * Tests how input scripts are loaded and played: refused entries, typing into fields, pointers
 * aimed at objects, and text that is not sound JSON. The base fixture writes the text to a
 * temporary file and returns the loader's error. The derived fixtures add an engine with a small
 * UI, and then a camera and world objects. When playing, each frame applies the script first and
 * steps the engine after, and the log is compared as a result in its own right.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Script.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/Camera.h"

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::Log::SetEcho(false); }
  void TearDown() override { fs::remove(path_); }
  // Loads text as a script file; the error, or "" when it loaded.
  std::string Load(const std::string& text) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Load reads it. Binary mode keeps the bytes exactly as given.
    std::ofstream(path_, std::ios::binary) << text;
    app::Script script;
    std::string error;
    return script.Load(path_, error) ? "" : error;
  }

  // The process id keeps test processes running side by side from sharing one file.
  std::string path_ =
      (fs::path(::testing::TempDir()) / ("script-" + std::to_string(::getpid()) + ".json")).string();
};

// Typing entries played into a small form: two fields and a label.
class ScriptTyping : public ScriptTest {
 protected:
  // The tests index fields in this order: 0 Whole, 1 Decimal, 2 Words, the last with its default
  // content type. Label has no InputField, so it serves as a wrong target for typing and as a
  // plain UI target for pointers.
  ScriptTyping() {
    eng::GameObject* canvas = engine.CreateObject("UI");
    canvas->AddComponent<eng::Canvas>();
    for (const char* name : {"Whole", "Decimal", "Words"}) {
      eng::GameObject* go = engine.CreateObject(name, canvas);
      go->AddComponent<eng::RectTransform>();
      auto* field = go->AddComponent<eng::InputField>();
      field->text = "12";
      fields.push_back(field);
    }
    fields[0]->contentType = eng::InputField::ContentType::IntegerNumber;
    fields[1]->contentType = eng::InputField::ContentType::DecimalNumber;
    engine.CreateObject("Label", canvas)->AddComponent<eng::RectTransform>();
    engine.Step(1.0f / 60);
  }
  // Plays a script's frames 1 to frames; the error lines logged meanwhile.
  std::vector<std::string> Play(const std::string& text, long frames) {
    std::ofstream(path_, std::ios::binary) << text;
    app::Script script;
    std::string error;
    EXPECT_TRUE(script.Load(path_, error)) << error;
    // Cleared after loading, so the lines returned come from playing alone.
    eng::Log::Clear();
    for (long f = 1; f <= frames; ++f) {
      // Applied before the step, so the engine handles a frame's input within that same frame.
      script.Apply(engine, f);
      engine.Step(1.0f / 60);
    }
    return eng::Log::Formatted();
  }

  // Declared before ui, which is built on it; members are destroyed in reverse, so the engine also
  // outlives ui.
  eng::Engine engine;
  eng::UiSystem ui{engine};
  std::vector<eng::InputField*> fields;
};

// Each case pairs one bad entry with a phrase its error must contain. The phrase names what the
// entry lacks, so a refusal for another reason fails the test.
TEST_F(ScriptTest, AWrongTypeAnywhereInAnEntryIsThatEntrysRefusal) {
  struct Case {
    const char* entry;
    const char* why;
  };
  const Case cases[] = {
      {R"({"frame": 1, "command": 3})", "\"command\" needs a text"},
      {R"({"frame": 1, "command": null})", "\"command\" needs a text"},
      {R"({"frame": 1, "command": ["restart"]})", "\"command\" needs a text"},
      {R"({"frame": 1, "command": "set-saved", "type": 1, "key": "Level", "value": 2})",
       "\"type\" int, float or text"},
      {R"({"frame": 1, "command": "set-saved", "type": "int", "key": 3, "value": 2})", "\"key\" text"},
      {R"({"frame": 1, "command": "set-saved", "type": "text", "key": "K", "value": 2})",
       "a value of that type"},
      {R"({"frame": 1, "pointer": 5, "x": 1, "y": 1})", "\"pointer\": down, held or up"},
      {R"({"frame": 1, "pointer": "down", "x": "1", "y": 1})", "numbers \"x\" and \"y\""},
      {R"({"frame": 1, "pointer": "down", "at": 3})", "with \"at\" needs an object path"},
      {R"({"frame": 1, "pointer": "down", "at": ""})", "with \"at\" needs an object path"},
      {R"({"frame": 1, "pointer": "held", "at": "A", "dx": "4"})", "at most numbers \"dx\" and \"dy\""},
      {R"({"frame": 1, "pointer": "held", "at": "A", "x": 4})", "at most numbers \"dx\" and \"dy\""},
      {R"({"frame": 1, "pointer": "up", "dx": 4, "dy": 4})", "numbers \"x\" and \"y\""},
      {R"({"frame": 1, "press": 7})", "\"press\" needs an object path"},
      {R"({"frame": 1, "screenshot": 3})", "\"screenshot\" needs a file name"},
      {R"({"frame": 1, "type": 12.5, "into": "UI/Field"})", "a typing entry needs a \"type\" text"},
      {R"({"frame": 1, "type": "12.5"})", "and an \"into\" object path"},
      {R"({"frame": 1, "into": "UI/Field"})", "a typing entry needs a \"type\" text"},
      {R"({"frame": 1, "type": "1", "into": ["UI/Field"]})", "and an \"into\" object path"},
      {R"({"frame": 1, "type": "1", "into": ""})", "and an \"into\" object path"},
      {R"({"frame": "1", "command": "restart"})", "needs a \"frame\" number"},
      {R"(["frame", 1])", "needs a \"frame\" number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    // A good entry goes first, so the bad one has index 1. The error must count entries from 0 and
    // blame the right one.
    const std::string error = Load(std::string(R"([{"frame": 0, "command": "restart"}, )") + c.entry + "]");
    EXPECT_THAT(error, StartsWith(path_ + ": entry 1: "));
    EXPECT_THAT(error, HasSubstr(c.why));
  }
  // Two entries close to the refused ones must load: a text value for type "text", and an empty
  // "type", which is allowed although an empty "into" is not.
  EXPECT_EQ(Load(R"([{"frame": 2, "command": "set-saved", "type": "text", "key": "K", "value": "v"}])"), "");
  EXPECT_EQ(Load(R"([{"frame": 2, "type": "", "into": "UI/Field"}])"), "");
}

// The whole-number field turns "-12.5x" into "-125": the leading minus and the digits stay, the
// point and the letter go. In "7-" the minus is not in front, so it is dropped. The decimal field
// keeps only the first point, so "1.2.3e4" becomes "1.234".
TEST_F(ScriptTyping, TypedTextReplacesTheFieldsTextThroughItsContentFilter) {
  const struct {
    const char* into;
    const char* typed;
    const char* text;
  } cases[] = {
      {"UI/Whole", "-12.5x", "-125"},     {"UI/Whole", "7-", "7"}, {"UI/Decimal", "12.5", "12.5"},
      {"UI/Decimal", "1.2.3e4", "1.234"}, {"UI/Decimal", "", ""},  {"UI/Words", "Piston 2 é", "Piston 2 é"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.into) + " <- " + c.typed);
    // Starting from "12" each time shows that typing replaces the text and does not append; the
    // empty case must end as "" and not as "12".
    for (auto* f : fields) f->SetText("12");
    const nlohmann::json entry = {{"frame", 1}, {"type", c.typed}, {"into", c.into}};
    EXPECT_TRUE(Play("[" + entry.dump() + "]", 1).empty());
    auto* field = engine.Find(c.into)->GetComponent<eng::InputField>();
    EXPECT_EQ(field->GetText(), c.text);
    // Typing leaves the field being edited, both by its own state and as the UI system's
    // selection.
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(ui.Selected(), field);
  }
}

// A later typing ends the first field's edit, as a press elsewhere would; a
// bad target is one error line and the entries after it still play.
TEST_F(ScriptTyping, EachTypingSelectsItsFieldAndABadTargetIsOneLine) {
  std::vector<std::string> ended;
  eng::Connection c = fields[0]->onEndEdit.Subscribe([&](const std::string& t) { ended.push_back(t); });
  // An inactive field makes the third kind of bad target, after a missing object and one without
  // an InputField.
  engine.Find("UI/Words")->SetActive(false);
  const auto log = Play(R"([{"frame": 1, "type": "40", "into": "UI/Whole"},
      {"frame": 2, "type": "1", "into": "UI/Nowhere"},
      {"frame": 2, "type": "1", "into": "UI/Label"},
      {"frame": 2, "type": "1", "into": "UI/Words"},
      {"frame": 2, "type": "0.5", "into": "UI/Decimal"},
      {"frame": 3, "command": "set-saved", "key": "K", "type": "int", "value": 1}])",
                        3);
  // Comparing the whole list also fixes the order and shows that the good entries, the one in
  // frame 3 included, log nothing.
  EXPECT_EQ(log,
            (std::vector<std::string>{"ERROR: Script type: no object at \"UI/Nowhere\"",
                                      "ERROR: Script type: \"UI/Label\" has no InputField",
                                      "ERROR: Script type: the InputField at \"UI/Words\" is not active"}));
  EXPECT_EQ(fields[0]->GetText(), "40");
  // The edit ends exactly once, with the typed text, although three failed typings come before the
  // good one in frame 2.
  EXPECT_EQ(ended, std::vector<std::string>{"40"});
  EXPECT_FALSE(fields[0]->IsFocused());
  EXPECT_EQ(fields[1]->GetText(), "0.5");
  // The inactive field still holds the text it was built with.
  EXPECT_EQ(fields[2]->GetText(), "12");
}

// Pointer entries aimed at objects: a world object through the main camera (here looking
// straight down), a UI object at its centre, both with pixel offsets; the point follows the object.
class ScriptPointerAt : public ScriptTyping {
 protected:
  // From a height of 20 looking down, Box on the ground is in view but off centre, while Behind at
  // height 30 lies above the camera and so cannot be projected.
  ScriptPointerAt() {
    eng::GameObject* cam = engine.CreateObject("Camera");
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<eng::Camera>();
    cam->GetTransform().SetPosition({0, 20, 0});
    cam->GetTransform().SetEulerAngles({90, 0, 0});
    box = engine.CreateObject("Box");
    box->GetTransform().SetPosition({3, 0, 2});
    engine.CreateObject("Behind")->GetTransform().SetPosition({0, 30, 0});
  }
  eng::Camera* camera = nullptr;
  eng::GameObject* box = nullptr;
};

TEST_F(ScriptPointerAt, AimsAtTheObjectWhereItIsThatFrame) {
  // Both places of the box are projected before the script runs, so the expected points do not
  // depend on the code that aims.
  const glm::vec2 boxAt(camera->WorldToScreenPoint({3, 0, 2}));
  const glm::vec2 movedAt(camera->WorldToScreenPoint({-3, 0, -2}));
  const glm::vec2 labelAt = *eng::UiSystem::ScreenCentreOf(engine.Find("UI/Label"));
  ASSERT_GT(glm::length(boxAt - glm::vec2(360, 640)), 50);  // not the screen centre a press would use
  std::ofstream(path_, std::ios::binary) << R"([
      {"frame": 1, "pointer": "down", "at": "Box"},
      {"frame": 2, "pointer": "held", "at": "Box", "dx": 10, "dy": -20},
      {"frame": 3, "pointer": "held", "at": "Box"},
      {"frame": 4, "pointer": "up", "at": "UI/Label", "dy": 5}])";
  app::Script script;
  std::string error;
  ASSERT_TRUE(script.Load(path_, error)) << error;
  // One point per frame, read as f - 1. Frame 3 expects no offset, so the 10 and -20 of frame 2
  // must not carry over.
  const glm::vec2 expected[] = {boxAt, boxAt + glm::vec2(10, -20), movedAt, labelAt + glm::vec2(0, 5)};
  eng::Log::Clear();
  for (long f = 1; f <= 4; ++f) {
    script.Apply(engine, f);
    engine.Step(1.0f / 60);
    const glm::vec2 at = engine.GetInput().MousePosition();
    EXPECT_NEAR(at.x, expected[f - 1].x, 0.01) << "frame " << f;
    EXPECT_NEAR(at.y, expected[f - 1].y, 0.01) << "frame " << f;
    // Moved after frame 2 has been checked: frame 3 names the same object and must find it at its
    // new place. A point worked out once, at load or at the press, would fail there.
    if (f == 2) box->GetTransform().SetPosition({-3, 0, -2});
  }
  EXPECT_TRUE(engine.GetInput().GetMouseButtonUp());
  EXPECT_TRUE(eng::Log::Formatted().empty());
}

// Only frame 1 is played. The entry in frame 2 has a target that can be aimed at, but it is never
// reached, so the final check sees just the two failed presses.
TEST_F(ScriptPointerAt, AnObjectItCannotAimAtIsOneLineAndNoPointer) {
  const auto log = Play(R"([{"frame": 1, "pointer": "down", "at": "Nowhere"},
      {"frame": 1, "pointer": "down", "at": "Behind"},
      {"frame": 2, "pointer": "held", "at": "Box"}])",
                        1);
  EXPECT_EQ(log, (std::vector<std::string>{"ERROR: Script pointer: no object at \"Nowhere\"",
                                           "ERROR: Script pointer: \"Behind\" is behind the camera"}));
  EXPECT_FALSE(engine.GetInput().GetMouseButtonDown());
}

TEST_F(ScriptTest, WhatCannotBeCopiedOrEndsEarlyIsRefusedBeforeAnEntryIsRead) {
  // An entry this deep used to overflow the stack when the script kept its copy.
  const int depth = 300000;
  // The brackets are balanced, so the text is refused for its depth and not for a missing end.
  EXPECT_THAT(Load("[{\"frame\": 1, \"command\": \"restart\", \"x\": " + std::string(depth, '[') +
                   std::string(depth, ']') + "}]"),
              HasSubstr("nested deeper than 256"));
  // Everything after a NUL used to be ignored, so half a script played.
  std::ifstream fixture(fs::path(CARRUNNER_SOURCE_DIR) / "tests/data/readers/nul-script.json",
                        std::ios::binary);
  std::stringstream ss;
  ss << fixture.rdbuf();
  // Stops here if the fixture could not be read; an empty text would be refused for a different
  // reason and hide that.
  ASSERT_FALSE(ss.str().empty());
  EXPECT_THAT(Load(ss.str()), HasSubstr("line 2, column 44: a NUL byte"));
}

// Files named n_ must be refused with the path and a column, which shows the parser found the
// place. Files named y_ are valid JSON but need not be scripts, so they may be refused, just not
// as a syntax error. Files with other names are loaded with no check on the result.
TEST_F(ScriptTest, RefusesWhatIsNotJsonByFileAndNeverCallsValidJsonASyntaxError) {
  const fs::path dir = fs::path(CARRUNNER_SHARED_DIR) / "corpora" / "JSONTestSuite" / "test_parsing";
  std::vector<fs::path> files;
  std::error_code ec;
  // With an error code passed, a missing directory gives an empty range and does not throw, so the
  // test is skipped below.
  for (auto& e : fs::directory_iterator(dir, ec)) files.push_back(e.path());
  if (files.empty()) GTEST_SKIP() << "no JSONTestSuite corpus at " << dir;
  // Directory order is unspecified; sorting makes failures appear in the same order on each run.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    const std::string name = f.filename().string();
    SCOPED_TRACE(name);
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string error = Load(ss.str());
    if (name.starts_with("n_")) {
      EXPECT_THAT(error, StartsWith(path_ + ": "));
      EXPECT_THAT(error, HasSubstr(", column "));
    } else if (name.starts_with("y_")) {
      EXPECT_THAT(error, Not(HasSubstr("syntax error")));
    }
  }
}

}  // namespace
