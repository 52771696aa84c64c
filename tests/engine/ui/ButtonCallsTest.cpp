// Buttons wired to operations by content ("calls"), resolved once the scene or
// template is built.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/EngineTypes.h"
#include "engine/data/OperationVisitor.h"
#include "engine/ui/Button.h"

namespace eng {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Writes what ran into a shared log, so the order across components shows.
class Probe : public Component {
 public:
  // Content refers to this class as "Probe", both as a component's "type" and before the dot in a
  // call text.
  ENG_TYPE(Probe)
  void VisitOperations(OperationVisitor& v) override {
    // The lambda reads trail when it runs, not when the operation is listed, so trail may be set
    // after the calls have been resolved. An entry is the object's name plus the operation, such
    // as "A.Ping".
    v.Operation("Ping", [this] { trail->push_back(gameObject()->Name() + ".Ping"); });
    v.Operation("Pong", [this] { trail->push_back(gameObject()->Name() + ".Pong"); });
  }
  // Not owned. It must point at a log before an operation runs, since the lambdas dereference it
  // unchecked.
  std::vector<std::string>* trail = nullptr;
};

// Builds a scene from JSON in a real engine and lets the tests click its buttons. Load points the
// probes at the one trail, so a test reads the order of calls across objects from a single list.
struct ButtonCalls : ::testing::Test {
  ButtonCalls() {
    Log::SetEcho(false);
    Log::Clear();
    RegisterEngineTypes(registry);
    registry.RegisterComponent<Probe>();
  }
  // A root "UI" with targets A and B and the button "Go" with the given calls.
  static json SceneWith(const json& calls) {
    // Nested braces become JSON by shape: a list of pairs that start with a string is an object,
    // and one more pair of braces around it makes an array of one object.
    return {{"objects",
             {{{"name", "UI"},
               {"children",
                {{{"name", "A"}, {"components", {{{"type", "Probe"}}}}},
                 {{"name", "B"}, {"components", {{{"type", "Probe"}}}}},
                 {{"name", "Go"}, {"components", {{{"type", "Button"}, {"calls", calls}}}}}}}}}}};
  }
  // False means the build failed. The roots are then neither finished nor wired, and whatever the
  // build put in the list is left for the test to discard.
  bool Load(const json& doc) {
    roots.clear();
    if (!content.BuildSceneJson(engine, doc, "Calls.json", roots)) return false;
    for (GameObject* r : roots) engine.FinishBuild(r);
    // Scenes differ, so paths that are missing are passed over; an object found here must have a
    // Probe.
    for (const char* p : {"UI/A", "UI/B", "Inst/Target"})
      if (GameObject* go = engine.Find(p)) go->GetComponent<Probe>()->trail = &trail;
    return true;
  }
  // The path must exist in the loaded scene, as the object found is dereferenced unchecked.
  Button* ButtonAt(const char* path) { return engine.Find(path)->GetComponent<Button>(); }

  // Declared before content, which is constructed from it.
  TypeRegistry registry;
  Content content{registry};
  Engine engine;
  std::vector<GameObject*> roots;
  std::vector<std::string> trail;
};

TEST_F(ButtonCalls, AClickRaisesOnClickThenRunsEachCallOnceInOrder) {
  // The third text has odd spacing around the path and the colon, and still has to resolve to B's
  // Ping.
  ASSERT_TRUE(Load(SceneWith({"UI/B: Probe.Pong", "UI/A: Probe.Ping", " UI/B :Probe.Ping"})))
      << Log::Formatted().back();
  Button* go = ButtonAt("UI/Go");
  Connection c = go->onClick.Subscribe([&] { trail.push_back("onClick"); });
  go->Click();
  EXPECT_THAT(trail, ElementsAre("onClick", "B.Pong", "A.Ping", "B.Ping"));
  trail.clear();
  go->Click();
  // One onClick plus three calls; a call run twice or dropped would change the count.
  EXPECT_EQ(trail.size(), 4u);

  trail.clear();
  go->SetInteractable(false);
  go->Click();
  EXPECT_TRUE(trail.empty()) << "a button that is not interactable never clicks";
}

// The call to A was resolved during Load, so the button meets a target that has since gone. It
// must pass over it and still run the later call to B.
TEST_F(ButtonCalls, ACallToADestroyedComponentIsSkipped) {
  ASSERT_TRUE(Load(SceneWith({"UI/A: Probe.Ping", "UI/B: Probe.Ping"}))) << Log::Formatted().back();
  engine.Destroy(engine.Find("UI/A"));
  engine.Step(1.0f / 60);
  ButtonAt("UI/Go")->Click();
  EXPECT_THAT(trail, ElementsAre("B.Ping"));
}

// In a template "." is the instance's root; a scene instance that sets other
// Button fields keeps those calls, and one that sets "calls" resolves its own
// texts against the scene.
TEST_F(ButtonCalls, TemplateCallsResolveAgainstTheInstance) {
  content.AddTemplateJson("Panel", json::parse(R"({"name": "Panel", "components": [{"type": "Probe"}],
        "children": [{"name": "Go", "components": [{"type": "Button", "calls": [".: Probe.Ping"]}]}]})"),
                          "Panel.json");
  ASSERT_TRUE(Load(json::parse(R"({"objects": [
      {"name": "Inst", "children": [{"name": "Target", "components": [{"type": "Probe"}]}]},
      {"template": "Panel", "name": "First", "override": {"Go": {"set": {"Button": {"interactable": true}}}}},
      {"template": "Panel", "name": "Second",
       "override": {"Go": {"set": {"Button": {"calls": ["Inst/Target: Probe.Pong"]}}}}}]})")))
      << Log::Formatted().back();
  // Load wires fixed paths only, so the instance roots get their trail here, before the clicks.
  for (const char* p : {"First", "Second"}) engine.Find(p)->GetComponent<Probe>()->trail = &trail;
  ButtonAt("First/Go")->Click();
  ButtonAt("Second/Go")->Click();
  EXPECT_THAT(trail, ElementsAre("First.Ping", "Target.Pong"));

  trail.clear();
  // Built directly, without a scene, so FinishBuild is up to the test. The root keeps the
  // template's own name, hence "Panel.Ping".
  GameObject* built = content.BuildTemplate(engine, "Panel");
  ASSERT_NE(built, nullptr) << Log::Formatted().back();
  engine.FinishBuild(built);
  built->GetComponent<Probe>()->trail = &trail;
  built->Find("Go")->GetComponent<Button>()->Click();
  EXPECT_THAT(trail, ElementsAre("Panel.Ping"));
}

TEST_F(ButtonCalls, AnUnresolvedCallIsALoadErrorNamingTheField) {
  const struct {
    // JSON rather than a string, so that the table can also hold the number 7.
    json call;
    const char* says;
  } cases[] = {
      {"UI/Nowhere: Probe.Ping", "no object at path \"UI/Nowhere\""},
      {"Nowhere: Probe.Ping", "no object at path \"Nowhere\""},
      {"UI/A: Button.Ping", "object \"UI/A\" has no Button component"},
      {"UI/A: Probe.Nope", "Probe has no operation \"Nope\" (it has Ping, Pong)"},
      {"UI/Go: Button.Click", "Button has no operation \"Click\" (it has none)"},
      {"UI/A Probe.Ping", "expected \"<object path>: <Type>.<Operation>\""},
      {"UI/A: Probe", "expected \"<object path>: <Type>.<Operation>\""},
      {"UI/A: Probe.", "expected \"<object path>: <Type>.<Operation>\""},
      {": Probe.Ping", "expected \"<object path>: <Type>.<Operation>\""},
      {"", "expected \"<object path>: <Type>.<Operation>\""},
      {7, "expected a text, got 7"},
  };
  for (const auto& c : cases) {
    Log::Clear();
    // The first call is valid, so the failure has to come from the second one.
    EXPECT_FALSE(Load(SceneWith({"UI/A: Probe.Ping", c.call}))) << c.call;
    ASSERT_FALSE(Log::Formatted().empty()) << c.call;
    EXPECT_THAT(Log::Formatted().back(), HasSubstr("Calls.json: object \"UI/Go\": Button.calls: ")) << c.call;
    EXPECT_THAT(Log::Formatted().back(), HasSubstr(c.says)) << c.call;
    // A failed Load can leave built objects in roots, and the next Load only clears the pointers,
    // so they are discarded here.
    for (GameObject* r : roots) engine.DiscardBuilt(r);
  }
}

}  // namespace
}  // namespace eng
