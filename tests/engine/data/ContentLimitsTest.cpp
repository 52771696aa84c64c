// What a hostile or runaway document does to the loader: numbers that do not
// fit, nesting and fan-out past the limits, exceptions from deep inside a
// load. Documents come parsed (as tools and tests hand them over), so these
// limits hold without the file reader's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <new>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/EngineTypes.h"
#include "engine/data/FieldVisitor.h"

using nlohmann::json;
using ::testing::HasSubstr;

namespace {

// Has a field for several kinds of number the loader reads: whole, float, list, vector and a whole
// number with its own range. The names given to the visitor are the keys used in the test
// documents and the names expected in error lines.
class LimitsProbe : public eng::Component {
 public:
  // Documents and error lines use this name, Probe, and not the C++ class name.
  ENG_TYPE(Probe)
  void VisitFields(eng::FieldVisitor& v) override {
    v.Field("count", count);
    v.Field("speed", speed);
    v.Field("counts", counts);
    v.Field("at", at);
    v.RangeField("slots", slots, 0, 100);
    v.Field("boom", boom);
    // The flag has just been read, so only a document that sets it to true gets here with a throw;
    // the other cases use the same class undisturbed.
    if (boom) throw std::bad_alloc();  // as if memory ran out mid-load
  }
  int count = 0;
  float speed = 0;
  std::vector<int> counts;
  glm::vec3 at{0};
  int slots = 0;
  bool boom = false;
};

// An asset whose loading fails on demand. Its exception text has to turn up in the log line of the
// refused file.
class Bomb : public eng::Asset {
 public:
  ENG_TYPE(Bomb)
  void VisitFields(eng::FieldVisitor& v) override {
    v.Field("fuse", fuse);
    if (fuse) throw std::runtime_error("fuse lit");
  }
  bool fuse = false;
};

// Serves parsed documents as scenes, through the engine's own scene load.
class DocSource : public eng::SceneSource {
 public:
  explicit DocSource(eng::Content& content) : content_(content) {}
  [[nodiscard]] const std::vector<std::string>& BuildList() const override { return list_; }
  bool BuildScene(eng::Engine& engine, const std::string& name,
                  std::vector<eng::GameObject*>& roots) override {
    // The scene name becomes the file name in error lines, so "Main" is reported as Main.json. A
    // name with no entry in docs makes at() throw, so a test stores its document before loading.
    return content_.BuildSceneJson(engine, docs.at(name), name + ".json", roots);
  }
  eng::GameObject* BuildTemplate(eng::Engine& engine, const std::string& name) override {
    // Templates come from the same Content that the tests add them to, so Instantiate finds them
    // without a file.
    return content_.BuildTemplate(engine, name);
  }
  std::map<std::string, json> docs;

 private:
  eng::Content& content_;
  std::vector<std::string> list_;
};

json Scene(json objects) {
  json doc = json::object();
  doc["objects"] = std::move(objects);
  return doc;
}

// A chain of objects named "N", depth objects deep (built in a loop: a
// recursive copy of a deep document would overflow the test itself).
json Chain(int depth) {
  // Built from the innermost object outwards: each round wraps what exists in a new parent.
  // Chain(1) is a lone object without a children key, and Chain(64) has 63 parents above the last
  // one.
  json obj = {{"name", "N"}};
  for (int i = 1; i < depth; ++i) {
    json parent = {{"name", "N"}, {"children", json::array()}};
    parent["children"].push_back(std::move(obj));
    obj = std::move(parent);
  }
  return obj;
}

// [[[...[1]...]]], depth lists deep.
json DeepList(int depth) {
  json v = 1;
  for (int i = 0; i < depth; ++i) {
    json outer = json::array();
    outer.push_back(std::move(v));
    v = std::move(outer);
  }
  return v;
}

// One object "B" with one Probe whose field is set to value.
json ProbeScene(const char* field, json value) {
  json probe = {{"type", "Probe"}};
  probe[field] = std::move(value);
  json b = {{"name", "B"}, {"components", json::array()}};
  // The value is moved at each step up to the finished scene, because copying a list nested
  // 100,000 deep would recurse once per level.
  b["components"].push_back(std::move(probe));
  json objects = json::array();
  objects.push_back(std::move(b));
  return Scene(std::move(objects));
}

// Each test starts with the scene "Keep" running and its single object "Keeper". A refused load
// must leave exactly that state behind, which is what ExpectRefused checks.
struct ContentLimits : ::testing::Test {
  eng::TypeRegistry registry;
  eng::Engine engine;
  eng::Content content{registry};
  DocSource source{content};

  ContentLimits() {
    // Content was constructed on a registry that was still empty. The types are added here, before
    // the first document is loaded.
    eng::RegisterEngineTypes(registry);
    registry.RegisterComponent<LimitsProbe>();
    registry.RegisterAsset<Bomb>();
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    engine.SetSceneSource(&source);
    source.docs["Keep"] = Scene(json::parse(R"([{"name": "Keeper"}])"));
    Load("Keep");
  }
  bool Load(const std::string& scene) {
    engine.LoadScene(scene);
    // The result is read only after a frame has been stepped, not straight after LoadScene.
    engine.Step(1.0f / 60);
    return !engine.LastLoadFailed();
  }
  size_t ObjectCount() const {
    size_t n = 0;
    engine.ForEachObject([&](eng::GameObject&) { ++n; });
    return n;
  }
  static std::string LastError() {
    // Searches from the newest line back and passes over plain messages. With no error at all it
    // returns an empty text, so a check for a mention fails normally.
    for (auto it = eng::Log::Lines().rbegin(); it != eng::Log::Lines().rend(); ++it)
      if (it->error) return it->text;
    return "";
  }
  // A bad load: one line naming what it must, and the running scene stays whole.
  void ExpectRefused(json doc, const std::vector<std::string>& mustMention) {
    // Clearing first makes the count below belong to this load alone, so a second line about the
    // same fault would fail the test.
    eng::Log::Clear();
    source.docs["Main"] = std::move(doc);
    EXPECT_FALSE(Load("Main"));
    EXPECT_EQ(eng::Log::ErrorCount(), 1);
    for (const auto& m : mustMention) EXPECT_THAT(LastError(), HasSubstr(m));
    EXPECT_EQ(engine.ActiveSceneName(), "Keep");
    EXPECT_NE(engine.Find("Keeper"), nullptr);
    EXPECT_EQ(ObjectCount(), 1u);  // nothing of the refused scene is left
  }
};

}  // namespace

struct BadNumber {
  const char* field;
  // Kept as text and parsed later, so that the parser picks the number type as it would for a
  // file: 18446744073709551615 arrives unsigned and 2147483648.0 as floating point. Each has to
  // meet the same range check.
  const char* value;  // as written in a file
  std::vector<std::string> mustMention;
};

TEST_F(ContentLimits, NumbersThatDoNotFitTheirFieldAreRefusedWithTheFieldNamed) {
  // The range is part of the message. Without a check, 4294967298, which is 2^32 + 2, could be cut
  // down to 32 bits and load quietly as 2.
  const std::string intRange = "a whole number from -2147483648 to 2147483647";
  const std::string floatRange = "a number within float range";
  const BadNumber cases[] = {
      {"count", "4294967298", {"Main.json", "\"B\"", "Probe.count", intRange, "got 4294967298"}},
      {"count", "2147483648", {"Probe.count", intRange}},
      {"count", "-2147483649", {"Probe.count", intRange}},
      {"count", "-9223372036854775808", {"Probe.count", intRange}},
      {"count", "18446744073709551615", {"Probe.count", intRange}},
      {"count", "1e300", {"Probe.count", intRange}},
      {"count", "2147483648.0", {"Probe.count", intRange}},
      {"counts", "[1, 4294967298]", {"Probe.counts", intRange}},
      {"speed", "1e300", {"Probe.speed", floatRange, "got 1e+300"}},
      {"speed", "-3.5e38", {"Probe.speed", floatRange}},
      {"at", "[0, 1e39, 0]", {"Probe.at", floatRange}},
      {"slots", "101", {"Probe.slots", "a whole number from 0 to 100, got 101"}},
      {"slots", "-1", {"Probe.slots", "from 0 to 100"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value);
    ExpectRefused(ProbeScene(c.field, json::parse(c.value)), c.mustMention);
  }
  // Object keys read numbers too.
  ExpectRefused(Scene(json::parse(R"([{"name": "B", "position": [0, 1e300, 0]}])")),
                {"\"B\"", "position", "float range"});

  // The edges of each range still load.
  source.docs["Main"] =
      Scene(json::parse(R"([{"name": "B", "scale": [3.4e38, -3.4e38, 1e-300], "components": [
      {"type": "Probe", "count": -2147483648, "speed": -3.4e38, "counts": [2147483647, 7.0, -2147483648.0],
       "at": [3.4e38, 0, 1e-300], "slots": 100}]}])"));
  // The document also shows what is not refused: 1e-300 is too small for a float but is no range
  // error, and 7.0 counts as a whole number. Stopping here on failure keeps the lookup below from
  // using a missing object.
  ASSERT_TRUE(Load("Main")) << LastError();
  auto* p = engine.Find("B")->GetComponent<LimitsProbe>();
  EXPECT_EQ(p->count, INT_MIN);
  EXPECT_EQ(p->speed, -3.4e38f);
  EXPECT_EQ(p->counts, (std::vector<int>{INT_MAX, 7, INT_MIN}));
  EXPECT_EQ(p->at.x, 3.4e38f);
  // The upper bound belongs to the range: 100 loads, while 101 was refused above.
  EXPECT_EQ(p->slots, 100);
}

struct BadDocument {
  const char* name;
  // A function instead of a finished document, so each large document is built only when its case
  // runs.
  std::function<json()> make;
  std::vector<std::string> mustMention;
};

TEST_F(ContentLimits, DeepOrRunawayDocumentsStopWithOneLineAndKeepTheRunningScene) {
  // Eight children a level, ten levels: 8^10 objects if nothing stopped it.
  for (int i = 0; i < 10; ++i) {
    json fan = {{"name", "F"}, {"children", json::array()}};
    // Templates refer to each other by name, so Fan0 can mention Fan1 before it is added. The
    // chain is only eleven templates deep, well within the depth limit, which leaves the object
    // count to stop it.
    for (int k = 0; k < 8; ++k) fan["children"].push_back({{"template", "Fan" + std::to_string(i + 1)}});
    content.AddTemplateJson("Fan" + std::to_string(i), std::move(fan), "Fan.json");
  }
  content.AddTemplateJson("Fan10", {{"name", "Leaf"}}, "Fan.json");
  json heavy = {{"name", "H"}, {"components", json::array()}};
  for (int k = 0; k < 1000; ++k) heavy["components"].push_back({{"type", "Probe"}});
  content.AddTemplateJson("Heavy", std::move(heavy), "Heavy.json");

  const BadDocument cases[] = {
      {"children 4,000 deep",
       [] {
         json objects = json::array();
         // Pushed by move, since a braced list could copy the chain, and that copy would recurse
         // through 4,000 levels.
         objects.push_back(Chain(4000));
         return Scene(std::move(objects));
       },
       {"Main.json: object \"N/N/N", "children nest more than 64 objects deep"}},
      {"a field value 100,000 deep",
       [] { return ProbeScene("speed", DeepList(100000)); },
       {"Probe.speed", "expected a number, got [[[[...]]]]"}},
      {"a long text that is not UTF-8 in a number field",
       [] { return ProbeScene("count", std::string("\xff\xfe") + std::string(100000, 'x')); },
       {"Probe.count", "expected a whole number, got \"\xEF\xBF\xBD\xEF\xBF\xBDxxx"}},
      {"templates fanning out to a billion objects",
       [] { return Scene(json::parse(R"([{"template": "Fan0"}])")); },
       {"Fan.json", "more than 100000 objects"}},
      {"a million components",
       [] {
         json objects = json::array();
         // A thousand objects are far below the object limit, but with 1,000 components each they
         // would reach a million. The component limit of 200,000 is used up after 200 of them.
         for (int i = 0; i < 1000; ++i) objects.push_back({{"template", "Heavy"}});
         return Scene(std::move(objects));
       },
       {"Heavy.json", "more than 200000 components"}},
      {"a particle count that reserves gigabytes",
       [] {
         // 2147483647 fits an int, so the general number check lets it pass; only the field's own
         // range of 0 to 1000 can refuse it.
         return Scene(json::parse(
             R"([{"name": "B", "components": [{"type": "ParticleEffect", "count": 2147483647}]}])"));
       },
       {"\"B\"", "ParticleEffect.count", "a whole number from 0 to 1000"}},
      {"memory running out while fields are set",
       [] { return ProbeScene("boom", true); },
       {"Main.json: not enough memory to build the scene"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(c.make(), c.mustMention);
  }

  // Right at the depth limit the scene loads.
  json objects = json::array();
  // 64 objects deep is still allowed, so the limit refuses the 65th level.
  objects.push_back(Chain(64));
  source.docs["Main"] = Scene(std::move(objects));
  ASSERT_TRUE(Load("Main")) << LastError();
  std::string path = "N";
  // Adds 63 names to the first, one for each of the 64 objects.
  for (int i = 1; i < 64; ++i) path += "/N";
  ASSERT_NE(engine.Find(path), nullptr);
  EXPECT_EQ(engine.Find(path)->ChildCount(), 0u);
}

TEST_F(ContentLimits, AFailingTemplateInstanceLeavesNothingBehind) {
  content.AddTemplateJson("Boom", json::parse(R"({"name": "Boom", "children": [{"name": "Inner",
      "components": [{"type": "Probe", "boom": true}]}]})"),
                          "Boom.json");
  eng::Log::Clear();
  // The throw comes from the inner child, when its parent is already being built. The caller sees
  // only a null result, and the count below shows that neither object stayed.
  EXPECT_EQ(engine.Instantiate("Boom", {}, glm::quat(1, 0, 0, 0)), nullptr);
  EXPECT_EQ(eng::Log::ErrorCount(), 1);
  EXPECT_THAT(LastError(), HasSubstr("Boom.json: not enough memory to build the template"));
  EXPECT_EQ(ObjectCount(), 1u);
}

TEST_F(ContentLimits, ARefusedAssetFileAddsNoAsset) {
  // The good asset stands first, so it has been read before the second one throws. A file is taken
  // whole or not at all, so it must not be found either.
  EXPECT_FALSE(content.AddAssetsJson(json::parse(R"({"assets": [{"type": "Bomb", "name": "Calm"},
      {"type": "Bomb", "name": "Lit", "fuse": true}]})"),
                                     "bombs.json"));
  EXPECT_THAT(LastError(), HasSubstr("bombs.json: cannot read the assets: fuse lit"));
  EXPECT_EQ(content.FindAsset("Calm"), nullptr);
  EXPECT_EQ(content.FindAsset("Lit"), nullptr);
  // The names are free again for a good file.
  EXPECT_TRUE(
      content.AddAssetsJson(json::parse(R"({"assets": [{"type": "Bomb", "name": "Calm"}]})"), "b.json"));
}

TEST(GameObjectPath, ADeepObjectsPathNamesEveryAncestor) {
  // Code may nest objects deeper than content can; 100,000 deep overflowed the stack.
  eng::Engine engine;
  // Keeps every object in order of depth: chain[0] is the root and chain[i + 1] is the object
  // named "o" plus i.
  std::vector<eng::GameObject*> chain = {engine.CreateObject("Root")};
  std::string expected = "Root";
  for (int i = 0; i < 100000; ++i) {
    chain.push_back(engine.CreateObject("o" + std::to_string(i), chain.back()));
    expected += "/o" + std::to_string(i);
  }
  EXPECT_EQ(chain.back()->Path(), expected);
  EXPECT_EQ(chain[1]->Path(), "Root/o0");
  EXPECT_EQ(chain[0]->Path(), "Root");
  // An empty name still adds its slash, so the path ends in one.
  EXPECT_EQ(engine.CreateObject("", chain[1])->Path(), "Root/o0/");
  // Flat again before the engine's teardown, which walks a subtree recursively.
  for (auto* go : chain) go->SetParent(nullptr, false);
}
