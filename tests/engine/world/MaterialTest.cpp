/*
 * Checks how named material values load from JSON and how copies of a material stay apart from
 * their source. The fixture tests pass JSON through AddAssetsJson and then OnLoaded before they
 * look a material up by name, while the others build materials in code. The log is shared by all
 * tests, so the fixture clears it first and an error count then belongs to one test alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/EngineTypes.h"
#include "engine/world/Material.h"
#include "engine/world/MeshRenderer.h"
#include "engine/world/SpriteRenderer.h"

namespace {

// registry is declared above content because content is constructed from it. Echo is switched back
// on in TearDown, which gtest runs even after a failed ASSERT, so later tests are not silenced.
struct MaterialContent : testing::Test {
  void SetUp() override {
    eng::Log::Clear();
    eng::Log::SetEcho(false);
    // content already exists when SetUp runs, so the types are added here, before a test hands it
    // any assets.
    eng::RegisterEngineTypes(registry);
  }
  void TearDown() override { eng::Log::SetEcho(true); }
  eng::TypeRegistry registry;
  eng::Content content{registry};
};

}  // namespace

TEST_F(MaterialContent, NamedFloatsLoadFromParallelListsAndChangeInPlace) {
  ASSERT_TRUE(content.AddAssetsJson(nlohmann::json::parse(R"({"assets": [
      {"type": "Material", "name": "Ring", "color": [1, 0.5, 0, 1], "mainTexture": "ring",
       "mainTextureOffset": [0.25, 0], "floatNames": ["_Arc1", "_Glow"], "floatValues": [360, 0.5]}]})"),
                                    "materials.json"));
  for (auto& a : content.Assets()) a->OnLoaded();
  auto* m = content.GetAsset<eng::Material>("Ring");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetFloat("_Arc1"), 360);
  EXPECT_EQ(m->GetFloat("_Glow"), 0.5f);
  EXPECT_EQ(m->GetFloat("_Missing", -1), -1);
  // Asked after the lookup with a fallback, so it also shows that GetFloat does not add the name
  // it failed to find.
  EXPECT_FALSE(m->HasFloat("_Missing"));
  m->SetFloat("_Arc1", 90);
  // A known name is overwritten in place, while a new one must grow both lists, since a name and
  // its value are paired by index.
  m->SetFloat("_New", 2);
  EXPECT_EQ(m->GetFloat("_Arc1"), 90);
  EXPECT_EQ(m->GetFloat("_New"), 2);
  EXPECT_EQ(m->floatNames.size(), m->floatValues.size());
  // The main texture answers to both of its shader names.
  EXPECT_EQ(m->GetTexture("_BaseMap"), "ring");
  // Written under one name and read under the other: both must reach the same stored texture.
  m->SetTexture("_MainTex", "");
  EXPECT_EQ(m->GetTexture("_BaseMap"), "");
  // A name other than those two reads back empty after being set, and the error count below shows
  // that this is not reported.
  m->SetTexture("_BumpMap", "bump");
  EXPECT_EQ(m->GetTexture("_BumpMap"), "");
  EXPECT_EQ(eng::Log::ErrorCount(), 0);
}

TEST_F(MaterialContent, ListsOfDifferentLengthsAreReportedAndEvenedOut) {
  struct Case {
    const char* json;
    float arc, glow;
  };
  // A name without a value gets 0, and a value without a name is dropped.
  const Case cases[] = {
      {R"({"assets": [{"type": "Material", "name": "A", "floatNames": ["_Arc1", "_Glow"], "floatValues": [90]}]})",
       90, 0},
      {R"({"assets": [{"type": "Material", "name": "A", "floatNames": ["_Arc1"], "floatValues": [90, 7]}]})",
       90, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    eng::Log::Clear();
    // Both cases call their material "A", so each gets its own content and the lookup cannot find
    // the one before.
    eng::Content fresh(registry);
    ASSERT_TRUE(fresh.AddAssetsJson(nlohmann::json::parse(c.json), "materials.json"));
    for (auto& a : fresh.Assets()) a->OnLoaded();
    auto* m = fresh.GetAsset<eng::Material>("A");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(eng::Log::ErrorCount(), 1);
    EXPECT_NE(eng::Log::Lines().back().text.find("Material \"A\""), std::string::npos);
    EXPECT_EQ(m->GetFloat("_Arc1"), c.arc);
    // The fallback of -1 tells the two repairs apart: 0 means that _Glow exists with a filled-in
    // value, -1 that there is no such name.
    EXPECT_EQ(m->GetFloat("_Glow", -1), c.glow);
    EXPECT_EQ(m->floatNames.size(), m->floatValues.size());
  }
}

TEST(MaterialInstance, ARendererChangesOnlyItsOwnCopy) {
  eng::Engine engine;
  eng::Material shared;
  shared.SetName("Holder");
  shared.color = {0.25f, 0.25f, 0.25f, 1};
  shared.SetFloat("_Arc1", 360);
  auto* a = engine.CreateObject("A")->AddComponent<eng::MeshRenderer>();
  auto* b = engine.CreateObject("B")->AddComponent<eng::MeshRenderer>();
  auto* ring = engine.CreateObject("Ring")->AddComponent<eng::SpriteRenderer>();
  a->SetMaterial(0, &shared);
  b->SetMaterial(0, &shared);
  ring->material = &shared;

  // Without an argument the call works on slot 0: it copies the material there and puts the copy
  // in the slot, so GetMaterial(0) returns the copy from then on.
  eng::Material* own = a->GetMaterialInstance();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, &shared);
  EXPECT_EQ(a->GetMaterialInstance(), own);  // made once
  EXPECT_EQ(a->GetMaterial(0), own);
  EXPECT_EQ(own->Name(), "Holder (Instance)");
  own->color = {0, 1, 0, 0.5f};
  // The sprite renderer has a single material field, and the copy replaces the pointer in it:
  // ring->material then reads 90 while shared keeps 360.
  ring->GetMaterialInstance()->SetFloat("_Arc1", 90);

  EXPECT_EQ(shared.color, glm::vec4(0.25f, 0.25f, 0.25f, 1));
  EXPECT_EQ(b->GetMaterial(0), &shared);
  EXPECT_EQ(shared.GetFloat("_Arc1"), 360);
  EXPECT_EQ(ring->material->GetFloat("_Arc1"), 90);
  EXPECT_EQ(b->GetMaterialInstance(3), nullptr);  // an empty slot has nothing to copy
}

// Spares are made at a load but filled when taken: a clone shows the source as
// it is then, each clone is its own material, and more clones than spares
// still come out whole.
TEST(MaterialInstance, ClonesFromSparesShowTheSourceAtTheTimeOfTheClone) {
  eng::Material shared;
  shared.SetName("Body");
  shared.mainTexture = "Stripes";
  shared.SetFloat("_Shine", 0.5f);
  // The spares are made while the source has short strings and one float. The changes below need
  // longer strings and a second float, so a clone that kept anything from this moment would fail
  // the checks.
  shared.KeepSpare();
  shared.SetName("RaceCarBodyPaintGold");  // longer than the spares were made for
  shared.color = {1, 0.8f, 0, 1};
  shared.mainTexture = "ChequeredFlagStripesWide";
  shared.SetFloat("_Shine", 0.9f);
  shared.SetFloat("_Rim", 2);

  // The caller owns the clones. All three are kept alive together, so none can be a reused earlier
  // one.
  std::vector<std::unique_ptr<eng::Material>> clones;
  for (int i = 0; i < 3; ++i) clones.push_back(shared.Clone());  // two spares, then a fresh one
  for (auto& c : clones) {
    EXPECT_EQ(c->Name(), "RaceCarBodyPaintGold (Instance)");
    EXPECT_EQ(c->color, glm::vec4(1, 0.8f, 0, 1));
    EXPECT_EQ(c->mainTexture, "ChequeredFlagStripesWide");
    EXPECT_EQ(c->GetFloat("_Shine"), 0.9f);
    EXPECT_EQ(c->GetFloat("_Rim"), 2);
  }
  clones[0]->color = {0, 0, 1, 1};
  EXPECT_EQ(clones[1]->color, glm::vec4(1, 0.8f, 0, 1));
  EXPECT_EQ(shared.color, glm::vec4(1, 0.8f, 0, 1));
}
