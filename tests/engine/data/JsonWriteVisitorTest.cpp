// Fields written back as JSON: what the loader reads, the writer gives back
// unchanged, so the state dump and copies of live objects say what content
// would say.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/data/Content.h"
#include "engine/data/EngineTypes.h"
#include "engine/data/FieldVisitor.h"
#include "engine/data/JsonWriteVisitor.h"
#include "engine/world/Material.h"

namespace eng {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Every kind of field no engine component has on its own.
class Kit : public Component {
 public:
  ENG_TYPE(Kit)
  void VisitFields(FieldVisitor& v) override {
    v.Field("count", count);
    v.Field("speed", speed);
    v.Field("spawn", spawn);
    v.Field("spawns", spawns);
    v.Field("points", points);
    v.Field("levels", levels);
    v.Field("weights", weights);
    v.Field("names", names);
    v.Field("target", target);
    v.Field("others", others);
  }
  int count = 0;
  float speed = 0;
  TemplateRef spawn;
  std::vector<TemplateRef> spawns;
  std::vector<glm::vec3> points;
  std::vector<int> levels;
  std::vector<float> weights;
  std::vector<std::string> names;
  Ref<GameObject> target;
  std::vector<Ref<GameObject>> others;
};

// Works without files: templates, assets and scenes are given to the Content as JSON values.
struct JsonWrite : ::testing::Test {
  JsonWrite() {
    Log::SetEcho(false);
    Log::Clear();
    RegisterEngineTypes(registry);
    registry.RegisterComponent<Kit>();
    // An empty template is enough, since the tests only need the name "Coin" to resolve for spawn
    // and spawns.
    content.AddTemplateJson("Coin", json::object(), "Coin.json");
    EXPECT_TRUE(content.AddAssetsJson(json::parse(R"({"assets": [
        {"type": "Material", "name": "Paint", "color": [0.78, 0.1, 1, 1], "mainTexture": "stripes",
         "mainTextureOffset": [0.5, -0.25], "floatNames": ["_Arc1"], "floatValues": [360]}]})"),
                                      "a.json"));
  }
  // Loads a scene with a few targets and one "Subject" holding the component;
  // none on error.
  Component* Load(const std::string& type, json fields) {
    // The parameter is a copy, so adding the type leaves the caller's JSON unchanged for the
    // comparison later.
    fields["type"] = type;
    // In these nested braces, a list made up only of pairs that start with a text becomes a JSON
    // object, and other lists become arrays. One pair of braces more or less therefore changes the
    // shape of the document.
    const json doc = {{"objects",
                       {{{"name", "Targets"},
                         {"children",
                          {{{"name", "Track"}, {"components", {{{"type", "Spline"}}}}},
                           {{"name", "Pic"}, {"components", {{{"type", "Image"}}}}},
                           {{"name", "Label"}, {"components", {{{"type", "Text"}}}}}}}},
                        {{"name", "Subject"}, {"components", {fields}}}}}};
    std::vector<GameObject*> roots;
    const bool ok = content.BuildSceneJson(engine, doc, "Round.json", roots);
    // Done before the result is checked, so that whatever a failed build did hand back is
    // discarded as well. Objects stay until the fixture ends, which keeps the returned component
    // valid for the whole test.
    built.insert(built.end(), roots.begin(), roots.end());
    if (!ok) return nullptr;
    // Subject is the last root and fields its only listed component, so the last component of the
    // last root is the one asked for.
    return roots.back()->Components().back().get();
  }
  // The body runs before the members are destroyed, so the engine is still there to discard the
  // objects.
  ~JsonWrite() override {
    for (GameObject* r : built) engine.DiscardBuilt(r);
  }

  TypeRegistry registry;
  Content content{registry};
  Engine engine;
  std::vector<GameObject*> built;
};

TEST_F(JsonWrite, WhatTheLoaderReadsWritesBackTheSame) {
  // Paths such as "Targets/Pic" lead into the tree that Load builds beside the subject, and "Coin"
  // and "Paint" come from the constructor. The Kit row uses both ends of the int range and null
  // entries within lists.
  const struct {
    const char* type;
    const char* fields;
  } cases[] = {
      {"Text",
       R"({"text": "Höhe 12.5 ✓", "fontSize": 48, "color": [1, 0.5, 0.25, 0.1], "alignment": "Right",
           "raycastTarget": true})"},
      {"Image",
       R"({"sprite": "retry", "color": [0.78, 0.78, 0.78, 1], "fillAmount": 0.3, "fillMethod": "Radial360",
           "raycastTarget": false, "preserveAspect": true})"},
      {"Button",
       R"({"interactable": false, "targetGraphic": "Targets/Pic", "normalColor": [1, 1, 1, 1],
           "pressedColor": [0.1, 0.2, 0.3, 1], "disabledColor": [0, 0, 0, 0.5], "calls": []})"},
      {"RectTransform",
       R"({"anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "anchoredPosition": [-20, 1e-07],
           "sizeDelta": [1080, 1920], "pivot": [0.5, 1]})"},
      {"SplineFollower",
       R"({"spline": "Targets/Track", "followSpeed": -8.25, "startFraction": 0.1, "follow": false,
           "offset": [-2.5, 0.3]})"},
      {"MeshRenderer",
       R"({"mesh": "Cylinder", "materials": ["Paint", null, "Paint"], "castShadows": false})"},
      {"InputField",
       R"({"text": "12", "placeholder": null, "textComponent": "Targets/Label", "contentType": "DecimalNumber"})"},
      {"Kit",
       R"({"count": -2147483648, "speed": 1e+20, "spawn": "Coin", "spawns": ["Coin", null],
           "points": [[0, 1.5, -3], [1e-07, 0, 0]], "levels": [2147483647, 0, -1], "weights": [0.1, -0.0, 12.5],
           "names": ["a", "", "ü"], "target": "Targets", "others": ["Targets/Pic", null, "Subject"]})"},
  };
  for (const auto& c : cases) {
    const json in = json::parse(c.fields);
    Component* read = Load(c.type, in);
    ASSERT_NE(read, nullptr) << c.type << ": " << Log::Formatted().back();
    const json out = JsonWriteVisitor::FieldsOf(*read);
    // Compares only the keys given, as the writer also puts out fields left at their defaults. The
    // values must match as doubles: 0.1 kept in a float and simply widened would be
    // 0.10000000149011612 and fail, so the writer has to give the short decimal back.
    for (auto& [key, value] : in.items()) EXPECT_EQ(out.value(key, json()), value) << c.type << "." << key;
    // Everything the class declares is written, and that reads back to the same.
    Component* again = Load(c.type, out);
    ASSERT_NE(again, nullptr) << c.type << ": " << Log::Formatted().back();
    // The whole object is compared this time, so defaults must survive the second trip too.
    EXPECT_EQ(JsonWriteVisitor::FieldsOf(*again), out) << c.type;
  }

  Material* paint = content.GetAsset<Material>("Paint");
  ASSERT_NE(paint, nullptr);
  // mainTextureScale was not in the asset's JSON; it shows up with its default of [1, 1] because
  // each declared field is written.
  EXPECT_EQ(JsonWriteVisitor::FieldsOf(*paint), json::parse(R"({"color": [0.78, 0.1, 1, 1],
      "mainTexture": "stripes", "mainTextureOffset": [0.5, -0.25], "mainTextureScale": [1, 1], "floatNames": ["_Arc1"],
      "floatValues": [360]})"));
}

// Values only code can set: not finite, not UTF-8, references gone.
TEST_F(JsonWrite, OutputStaysFiniteAndUtf8AndTheLoaderRefusesWhatIsNotANumber) {
  // The cast has no check at run time and relies on Load returning the component registered as
  // "Kit". A null result stays null and is caught on the next line.
  auto* kit = static_cast<Kit*>(Load("Kit", json::object()));
  ASSERT_NE(kit, nullptr) << Log::Formatted().back();
  const float inf = std::numeric_limits<float>::infinity();
  kit->speed = std::nanf("");
  kit->weights = {inf, -inf, 1};
  // The bytes FF and FE occur nowhere in valid UTF-8, and the C3 below starts a two-byte character
  // whose second byte is missing.
  kit->names = {"ok", "bad \xff\xfe byte"};
  kit->spawn.name = "\xc3";
  GameObject* gone = engine.Find("Targets/Pic");
  kit->target = gone;
  kit->others = {gone, engine.Find("Targets")};
  // The object is referred to from both target and others. After this call and one frame, both
  // must be written as null, with the list keeping its two places.
  engine.Destroy(gone);
  engine.Step(1.0f / 60);

  const json out = JsonWriteVisitor::FieldsOf(*kit);
  // JSON has no way to write NaN or infinity as a number, so they come out as texts, while the
  // finite 1 in weights stays a number.
  EXPECT_EQ(out["speed"], "nan");
  EXPECT_EQ(out["weights"], json::parse(R"(["inf", "-inf", 1])"));
  // Each invalid byte turns into four plain characters, a backslash, x and two hex digits; the
  // text around it is kept.
  EXPECT_EQ(out["names"][1], "bad \\xFF\\xFE byte");
  EXPECT_EQ(out["spawn"], "\\xC3");
  EXPECT_EQ(out["target"], nullptr);
  EXPECT_EQ(out["others"], json::parse(R"([null, "Targets"])"));
  // With its default settings dump throws on invalid UTF-8, so an unescaped byte anywhere would
  // already fail the test here.
  EXPECT_TRUE(IsValidUtf8(out.dump()));

  Log::Clear();
  json back = out;
  back.erase("spawn");  // no such template
  EXPECT_EQ(Load("Kit", back), nullptr);
  ASSERT_FALSE(Log::Formatted().empty());
  // The weights hold texts as well, but speed comes first in VisitFields, and it is the field the
  // error has to name.
  EXPECT_THAT(Log::Formatted().back(), HasSubstr("Kit.speed: expected a number, got \"nan\""));
}

}  // namespace
}  // namespace eng
