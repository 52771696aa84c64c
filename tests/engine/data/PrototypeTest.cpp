// Template instances stamped from the compiled form must be the objects the
// JSON loader builds: same shape, values and creation order, references and
// button calls inside each copy, and a broken template still reported where
// it is used.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/EngineTypes.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/JsonWriteVisitor.h"
#include "engine/data/OperationVisitor.h"
#include "engine/ui/Button.h"

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::HasSubstr;

namespace {

class Lamp : public eng::Component {
 public:
  ENG_TYPE(Lamp)
  void VisitFields(eng::FieldVisitor& v) override {
    v.Field("power", power);
    // The JSON key "name" inside a Lamp fills label. The kit's override that sets it to "lit"
    // therefore changes the lamp and not the name of its object.
    v.Field("name", label);
    v.Field("peer", peer);
    v.Field("holder", holder);
    v.Field("others", others);
    v.Field("spawn", spawn);
  }
  void VisitOperations(eng::OperationVisitor& v) override {
    v.Operation("Toggle", [this] { ++toggles; });
  }
  float power = 1;
  std::string label;
  eng::Ref<Lamp> peer;
  eng::Ref<eng::GameObject> holder;
  std::vector<eng::Ref<Lamp>> others;
  eng::TemplateRef spawn;
  // Not a field, so it stays out of Describe, and a click on one copy cannot make the descriptions
  // of two copies differ.
  int toggles = 0;
};

// Objects, tags, flags, poses, components and their fields (references as
// paths), depth first; and every component's path and type in creation order.
json Describe(const eng::GameObject& go) {
  json d = {{"name", go.Name()}, {"tag", go.Tag()}, {"active", go.ActiveSelf()}};
  const eng::Transform& t = go.GetTransform();
  // Only the y turn and the x scale are kept, which is enough here: the templates turn about y
  // alone and scale evenly.
  d["pose"] = {t.LocalPosition().x, t.LocalPosition().y, t.LocalPosition().z, t.LocalEulerAngles().y,
               t.LocalScale().x};
  // Components and children get a key only when there are some. An object without them has no such
  // key on either side of the comparison.
  for (const auto& c : go.Components())
    d["components"].push_back({{"type", c->TypeName()},
                               {"enabled", c->enabled()},
                               {"fields", eng::JsonWriteVisitor::FieldsOf(*c)}});
  for (const eng::GameObject* ch : go.Children()) d["children"].push_back(Describe(*ch));
  return d;
}
void CreationOrder(const eng::GameObject& go, std::vector<std::pair<uint64_t, std::string>>& out) {
  for (const auto& c : go.Components()) out.emplace_back(c->CreationOrder(), go.Path() + ":" + c->TypeName());
  for (const eng::GameObject* ch : go.Children()) CreationOrder(*ch, out);
}
std::vector<std::string> InCreationOrder(const eng::GameObject& go) {
  std::vector<std::pair<uint64_t, std::string>> all;
  CreationOrder(go, all);
  // Pairs compare by their first part, so this sorts by creation number. The numbers are then
  // dropped, as they differ from one copy to the next and only the order has to agree.
  std::sort(all.begin(), all.end());
  std::vector<std::string> out;
  for (auto& [seq, what] : all) out.push_back(what);
  return out;
}

struct PrototypeFixture : ::testing::Test {
  // The process id and the test's name keep tests that run at the same time out of each other's
  // files.
  fs::path root =
      fs::path(::testing::TempDir()) / ("prototype-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
  eng::TypeRegistry registry;
  eng::Engine engine;
  eng::Content content{registry};

  PrototypeFixture() {
    fs::remove_all(root);
    eng::RegisterEngineTypes(registry);
    registry.RegisterComponent<Lamp>();
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    Write("g/build.json", R"({"scenes": ["Main"]})");
    // A part used twice inside the kit, one copy changed by set and override.
    Write("g/templates/Part.json", R"({"name": "Part", "rotation": [0, 30, 0], "components": [
        {"type": "Lamp", "power": 2, "peer": ".", "holder": "Bulb"}],
      "children": [{"name": "Bulb", "tag": "Glow", "active": false, "components": [{"type": "Lamp"}]}]})");
    // The root's references reach into both parts, by name and by path, with a null in the list.
    // Each Part brings a "." reference to itself, which must resolve within that part and not at
    // the kit's root.
    Write("g/templates/Kit.json", R"({"name": "Kit", "scale": [2, 2, 2], "components": [
        {"type": "Lamp", "name": "a kit lamp with a long name", "peer": "Left/Bulb", "holder": "Right",
         "others": ["Left", "Right/Bulb", null], "spawn": "Part"},
        {"type": "Button", "calls": ["Left: Lamp.Toggle", ".: Lamp.Toggle"]}],
      "children": [
        {"template": "Part", "name": "Left", "position": [-1, 0, 0],
         "components": [{"type": "Lamp", "enabled": false, "power": 7}]},
        {"template": "Part", "name": "Right", "position": [1, 0, 0], "set": {"Lamp": {"power": 5}},
         "override": {"Bulb": {"active": true, "set": {"Lamp": {"name": "lit"}}}}}]})");
    // The kit's own lamp does not give a power, so it would have the default of 1. A 3 on Placed
    // can come only from this set.
    Write("g/scenes/Main.json", R"({"scene": "Main", "objects": [{"name": "Stand"},
      {"template": "Kit", "name": "Placed", "set": {"Lamp": {"power": 3}}}]})");
  }
  ~PrototypeFixture() override { fs::remove_all(root); }
  void Write(const std::string& rel, const std::string& text) {
    // An ofstream does not create missing directories, so the parents have to be there first.
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
  }
  std::string LastError() const {
    // Searches from the newest line backwards and passes over lines that are not errors. The
    // result is empty when there is none.
    for (auto it = eng::Log::Lines().rbegin(); it != eng::Log::Lines().rend(); ++it)
      if (it->error) return it->text;
    return "";
  }
  bool Start() {
    // Templates are read from disk here, so a test that wants one more has to write it before
    // calling Start.
    if (!content.Open(root.string(), "g")) return false;
    engine.SetSceneSource(&content);
    return true;
  }
  bool LoadMain() {
    engine.LoadScene("Main");
    // The outcome is asked for only after a step, which gives the requested load its turn.
    engine.Step(1.0f / 60);
    return !engine.LastLoadFailed();
  }
  eng::GameObject* Make(const std::string& name) {
    return engine.Instantiate(name, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  }
};

}  // namespace

TEST_F(PrototypeFixture, StampsAreTheObjectsTheJsonLoaderBuilds) {
  ASSERT_TRUE(Start());
  // Before any scene load nothing is compiled: this one comes from JSON.
  eng::GameObject* built = Make("Kit");
  ASSERT_NE(built, nullptr) << LastError();
  // Taken before the rename below, since references are written as paths and those contain the
  // root's name.
  const json fromJson = Describe(*built);
  const std::vector<std::string> orderFromJson = InCreationOrder(*built);
  built->SetName("First");  // a reference into the first copy would now show this name
  ASSERT_TRUE(LoadMain()) << LastError();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    eng::GameObject* stamped = Make("Kit");
    ASSERT_NE(stamped, nullptr) << LastError();
    // Equal text means equal names, flags, poses and fields. As references are paths, it also
    // means each one leads to the same place within its own copy.
    EXPECT_EQ(Describe(*stamped), fromJson);
    EXPECT_EQ(InCreationOrder(*stamped), orderFromJson);
    // The button's calls go to the components of its own copy.
    auto* left = stamped->Find("Left")->GetComponent<Lamp>();
    auto* own = stamped->GetComponent<Lamp>();
    stamped->GetComponent<eng::Button>()->Click();
    // Both counts start at 0 in a new stamp, so 1 and 1 after one click shows that each call ran
    // once and stayed inside this copy.
    EXPECT_EQ(left->toggles, 1);
    EXPECT_EQ(own->toggles, 1);
    // Renamed for the same reason as the first copy: if the next stamp pointed into this one, its
    // paths would begin with "Done".
    stamped->SetName("Done");
  }
  // A scene instance of a compiled template still takes the scene's set.
  eng::GameObject* placed = engine.Find("Placed");
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetComponent<Lamp>()->power, 3);
  // Compares pointers, as Placed is no longer the only kit and a path could not prove which one is
  // meant.
  EXPECT_EQ(placed->GetComponent<Lamp>()->peer.get(), placed->Find("Left/Bulb")->GetComponent<Lamp>());
  // Both of Placed's Bulbs carry the tag, but Left's is inactive. The one expected is the one that
  // the kit's override switched on.
  EXPECT_EQ(engine.FindWithTag("Glow"), placed->Find("Right/Bulb"));
}

TEST_F(PrototypeFixture, ABrokenTemplateIsReportedAtEveryUse) {
  // Lamp has no field called powr, so the fault lies in a child's component. The message has to
  // give the path down to it.
  Write(
      "g/templates/Broken.json",
      R"({"name": "Broken", "children": [{"name": "Inner", "components": [{"type": "Lamp", "powr": 1}]}]})");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(LoadMain()) << LastError();  // compiling it on the load says nothing
  EXPECT_EQ(LastError(), "");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Make("Broken"), nullptr);
    EXPECT_THAT(LastError(), HasSubstr("Broken.json: object \"Broken/Inner\": Lamp.powr: unknown field"));
    // Without this, the second round could pass on the line left by the first.
    eng::Log::Clear();
  }
}

TEST_F(PrototypeFixture, AReplacedTemplateIsCompiledAgain) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(LoadMain()) << LastError();
  EXPECT_EQ(Make("Part")->GetComponent<Lamp>()->power, 2);
  // Replaces the template while the engine runs and with no new scene load. A compiled form kept
  // from before would still give 2.
  content.AddTemplateJson("Part", json::parse(R"({"components": [{"type": "Lamp", "power": 4}]})"),
                          "Part.json");
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Make("Part")->GetComponent<Lamp>()->power, 4);
}
