/*
 * Tests that JSON files on disk become a running scene with the right objects, fields and
 * references, or else a clear error. The fixture writes a small content tree into a temporary
 * folder, opens it through a Content, hands that to the Engine as its scene source and steps one
 * frame. Tests then look objects up by path and compare what they hold with the JSON they wrote.
 * Failures are observed through the shared Log, which the fixture clears at the start so that
 * errors from an earlier test are not picked up.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/EngineTypes.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/Text.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

enum class Mode { Calm, Wild };

class Counter : public eng::Asset {
 public:
  ENG_TYPE(Counter)
  void VisitFields(eng::FieldVisitor& v) override { v.Field("Value", Value); }
  float Value = 0;
};

// Holds a field of each kind these tests load: number, integer, enum, component reference, object
// reference, list, asset and template. The defaults matter too: a key left out of the JSON is
// expected to leave its field as it is here, such as speed 0 for instance B below.
class Rig : public eng::Component {
 public:
  ENG_TYPE(Rig)
  void VisitFields(eng::FieldVisitor& v) override {
    v.Field("speed", speed);
    v.Field("count", count);
    v.Field("mode", mode);
    v.Field("label", label);
    v.Field("target", target);
    v.Field("texts", texts);
    v.Field("counter", counter);
    v.Field("spawn", spawn);
  }
  float speed = 0;
  int count = 0;
  Mode mode = Mode::Calm;
  eng::Ref<eng::Text> label;
  eng::Ref<eng::GameObject> target;
  std::vector<eng::Ref<eng::Text>> texts;
  eng::Ref<Counter> counter;
  eng::TemplateRef spawn;
};

}  // namespace

// The unnamed namespace has to be closed around this, because a specialization must be declared in
// a namespace that encloses eng. The names stand in enumerator order, so "Wild" at index 1 pairs
// with Mode::Wild; keep both lists in step when adding a mode.
template <>
struct eng::EnumTraits<Mode> {
  static constexpr std::string_view names[] = {"Calm", "Wild"};
};

namespace {

struct ContentFixture : ::testing::Test {
  // The process id and the test name keep tests that run at the same time out of each other's
  // files.
  fs::path root =
      fs::path(::testing::TempDir()) / ("content-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Must stay above content, whose initializer uses it: members are constructed in the order they
  // are declared.
  eng::TypeRegistry registry;
  eng::Engine engine;
  eng::Content content{registry};

  ContentFixture() {
    // Process ids get reused, so a folder left by a run that was cut short could still be here.
    fs::remove_all(root);
    eng::RegisterEngineTypes(registry);
    registry.RegisterComponent<Rig>();
    registry.RegisterAsset<Counter>();
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    Write("g/build.json", R"({"scenes": ["Main", "Other"]})");
    Write("common/assets/a.json", R"({"assets": [{"type": "Counter", "name": "Coins", "Value": 3}]})");
    // The Rig sits on the template's root and points into the template itself. The tests expect
    // "#0" to lead to Inner, the first child, and "." to the root.
    Write(
        "g/templates/Label.json",
        R"({"name": "Label", "children": [{"name": "Inner", "components": [{"type": "Text", "text": "hi"}]}],
              "components": [{"type": "Rig", "label": "#0", "target": "."}]})");
  }
  ~ContentFixture() override { fs::remove_all(root); }
  // Replaces the file if it exists. The stream is a temporary, closed at the end of the statement,
  // so the text is on disk before the caller goes on to load it.
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
  }
  bool Open() { return content.Open(root.string(), "g"); }
  // Loads a scene file with the given objects and runs one frame.
  bool LoadMain(const std::string& objects) {
    // The objects argument is the text of a whole JSON array, brackets included, and is pasted in
    // unchecked, so broken JSON can be passed too.
    Write("g/scenes/Main.json", R"({"scene": "Main", "objects": )" + objects + "}");
    if (!Open()) return false;
    engine.SetSceneSource(&content);
    engine.LoadScene("Main");
    engine.Step(1.0f / 60);
    return !engine.LastLoadFailed();
  }
  // Walks the log backwards to find the newest error and skip plain lines logged after it. With no
  // error it gives an empty text, which fails a HasSubstr check for any real word.
  std::string LastError() const {
    for (auto it = eng::Log::Lines().rbegin(); it != eng::Log::Lines().rend(); ++it)
      if (it->error) return it->text;
    return "";
  }
};

}  // namespace

TEST_F(ContentFixture, SceneObjectsFieldsAndReferences) {
  ASSERT_TRUE(LoadMain(R"([
    {"name": "UI", "position": [1, 2, 3], "children": [
      {"name": "Title", "components": [{"type": "Text", "text": "Level 1"}]},
      {"name": "Off", "active": false}]},
    {"name": "Boss", "tag": "Enemy", "components": [{"type": "Rig", "speed": 2.5, "count": 3, "mode": "Wild",
      "label": "UI/Title", "target": "UI/Off", "texts": ["UI/Title", null], "counter": "Coins", "spawn": "Label"}]}
  ])"))
      << LastError();
  auto* rig = engine.Find("Boss")->GetComponent<Rig>();
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->speed, 2.5f);
  EXPECT_EQ(rig->count, 3);
  EXPECT_EQ(rig->mode, Mode::Wild);
  // The path names an object, but the field wants a Text, so the reference must end at that
  // object's component.
  EXPECT_EQ(rig->label.get(), engine.Find("UI/Title")->GetComponent<eng::Text>());
  EXPECT_EQ(rig->target.get(), engine.Find("UI/Off"));
  ASSERT_EQ(rig->texts.size(), 2u);
  // A null in a list keeps its place as an empty reference, so the size stays 2 and later indexes
  // do not shift.
  EXPECT_FALSE(rig->texts[1]);
  EXPECT_EQ(rig->counter->Value, 3);
  EXPECT_EQ(rig->spawn.name, "Label");
  EXPECT_EQ(engine.FindWithTag("Enemy"), engine.Find("Boss"));
  EXPECT_FALSE(engine.Find("UI/Off")->ActiveSelf());
  EXPECT_EQ(engine.ActiveSceneName(), "Main");
}

TEST_F(ContentFixture, TemplateInstancesWithSetAndOverride) {
  ASSERT_TRUE(LoadMain(R"([
    {"template": "Label", "name": "A", "position": [0, 0, 5],
     "set": {"Rig": {"speed": 9}}, "override": {"Inner": {"set": {"Text": {"text": "changed"}}, "active": false}}},
    {"template": "Label", "name": "B"}
  ])"))
      << LastError();
  auto* a = engine.Find("A")->GetComponent<Rig>();
  auto* b = engine.Find("B")->GetComponent<Rig>();
  EXPECT_EQ(a->speed, 9);
  // B comes from the same template and sets nothing, so a 9 here would mean that A's "set" had
  // leaked into the template.
  EXPECT_EQ(b->speed, 0);
  // Template paths resolve inside each instance.
  EXPECT_EQ(a->label.get(), engine.Find("A/Inner")->GetComponent<eng::Text>());
  EXPECT_EQ(b->label.get(), engine.Find("B/Inner")->GetComponent<eng::Text>());
  EXPECT_EQ(a->target.get(), engine.Find("A"));
  EXPECT_EQ(a->label->text, "changed");
  EXPECT_EQ(b->label->text, "hi");
  EXPECT_FALSE(engine.Find("A/Inner")->ActiveSelf());
  EXPECT_EQ(engine.Find("A")->GetTransform().Position().z, 5);
}

TEST_F(ContentFixture, SharedAssetIsOneObjectAcrossUsersAndSceneLoads) {
  ASSERT_TRUE(LoadMain(R"([{"name": "X", "components": [{"type": "Rig", "counter": "Coins"}]},
                           {"name": "Y", "components": [{"type": "Rig", "counter": "Coins"}]}])"));
  engine.Find("X")->GetComponent<Rig>()->counter->Value = 42;
  EXPECT_EQ(engine.Find("Y")->GetComponent<Rig>()->counter->Value, 42);
  // The file still says 3 for Coins, so 42 after the reload shows that the asset was neither read
  // again nor reset.
  engine.LoadScene("Main");
  engine.Step(1.0f / 60);
  EXPECT_EQ(engine.Find("X")->GetComponent<Rig>()->counter->Value, 42);  // assets outlive scenes
}

TEST_F(ContentFixture, InstantiateAtAPoseUnderAParent) {
  ASSERT_TRUE(LoadMain(R"([{"name": "Holder", "position": [10, 0, 0]}])"));
  eng::GameObject* holder = engine.Find("Holder");
  // The position is in world space: x 10 under a holder at x 10 must give a local x of 10 - 10 =
  // 0. The quaternion takes w first, so (1, 0, 0, 0) is no rotation.
  eng::GameObject* go = engine.Instantiate("Label", {10, 1, 2}, glm::quat(1, 0, 0, 0), holder);
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->Parent(), holder);
  EXPECT_NEAR(go->GetTransform().LocalPosition().x, 0, 1e-5);
  EXPECT_NEAR(go->GetTransform().Position().y, 1, 1e-5);
  EXPECT_EQ(go->GetComponent<Rig>()->label.get(), go->Find("Inner")->GetComponent<eng::Text>());
  EXPECT_EQ(engine.Instantiate("Nope", {}, glm::quat(1, 0, 0, 0)), nullptr);
  EXPECT_THAT(LastError(), HasSubstr("Nope"));
}

// One broken scene: objects is the JSON array to load, and each text in mustMention has to occur
// in the logged error.
struct BadScene {
  const char* name;
  const char* objects;
  std::vector<const char*> mustMention;
};

TEST_F(ContentFixture, BadScenesGiveOneClearErrorAndKeepTheRunningScene) {
  const BadScene cases[] = {
      {"unknown type",
       R"([{"name": "UI", "children": [{"name": "P", "components": [{"type": "Nope"}]}]}])",
       {"Main.json", "UI/P", "unknown component type", "Nope"}},
      {"wrong field type",
       R"([{"name": "B", "components": [{"type": "Rig", "speed": "fast"}]}])",
       {"Main.json", "\"B\"", "Rig.speed", "expected a number"}},
      {"unknown field",
       R"([{"name": "B", "components": [{"type": "Rig", "sped": 1}]}])",
       {"Main.json", "\"B\"", "Rig.sped", "unknown field"}},
      {"bad enum",
       R"([{"name": "B", "components": [{"type": "Rig", "mode": "Loud"}]}])",
       {"Rig.mode", "Calm, Wild"}},
      {"missing object",
       R"([{"name": "B", "components": [{"type": "Rig", "target": "Ghost"}]}])",
       {"Rig.target", "no object at path \"Ghost\""}},
      {"object without the component",
       R"([{"name": "B", "components": [{"type": "Rig", "label": "B"}]}])",
       {"Rig.label", "has no Text component"}},
      {"missing asset",
       R"([{"name": "B", "components": [{"type": "Rig", "counter": "Gems"}]}])",
       {"Rig.counter", "no asset named \"Gems\""}},
      {"missing template",
       R"([{"name": "B", "components": [{"type": "Rig", "spawn": "Ghost"}]}])",
       {"Rig.spawn", "no template named \"Ghost\""}},
      {"bad position", R"([{"name": "B", "position": [1, 2]}])", {"\"B\"", "position", "3 numbers"}},
      {"unknown object key", R"([{"name": "B", "colour": 1}])", {"\"B\"", "unknown key \"colour\""}},
  };
  // A good scene runs first; each bad load must leave it in place.
  Write("g/scenes/Other.json", R"({"scene": "Other", "objects": [{"name": "Keeper"}]})");
  // Main.json is written after this call and again for each case, so the loop relies on scene
  // files being read when a scene loads, not when the content is opened.
  ASSERT_TRUE(Open());
  engine.SetSceneSource(&content);
  engine.LoadScene("Other");
  engine.Step(1.0f / 60);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the count of exactly one error below would include those of earlier cases.
    eng::Log::Clear();
    Write("g/scenes/Main.json", std::string(R"({"scene": "Main", "objects": )") + c.objects + "}");
    engine.LoadScene("Main");
    engine.Step(1.0f / 60);
    EXPECT_TRUE(engine.LastLoadFailed());
    EXPECT_EQ(eng::Log::ErrorCount(), 1);
    for (const char* m : c.mustMention) EXPECT_THAT(LastError(), HasSubstr(m));
    EXPECT_EQ(engine.ActiveSceneName(), "Other");
    EXPECT_NE(engine.Find("Keeper"), nullptr);
    EXPECT_EQ(engine.Find("B"), nullptr);  // nothing of the broken scene is left behind
  }
}

TEST_F(ContentFixture, SyntaxErrorNamesLineAndColumn) {
  // The stray comma after "A" is on the third line of the text, counting the two \n before it.
  Write("g/scenes/Main.json", "{\"scene\": \"Main\",\n \"objects\": [\n  {\"name\": \"A\",}\n]}");
  ASSERT_TRUE(Open());
  std::vector<eng::GameObject*> roots;
  EXPECT_FALSE(content.BuildScene(engine, "Main", roots));
  EXPECT_THAT(LastError(), HasSubstr("Main.json: JSON syntax error at line 3"));
}

TEST_F(ContentFixture, SceneOutsideTheBuildListIsRefused) {
  ASSERT_TRUE(Open());
  std::vector<eng::GameObject*> roots;
  EXPECT_FALSE(content.BuildScene(engine, "Level 9", roots));
  EXPECT_THAT(LastError(), HasSubstr("not in the build list"));
}

TEST_F(ContentFixture, BadAssetFileStopsTheOpen) {
  // Coins already exists in common/assets/a.json. Names are unique across the common and the game
  // folder, so the second one is an error and does not override the first.
  Write("g/assets/b.json", R"({"assets": [{"type": "Counter", "name": "Coins", "Value": 1}]})");
  EXPECT_FALSE(Open());
  EXPECT_THAT(LastError(), HasSubstr("another asset already has this name"));
}
