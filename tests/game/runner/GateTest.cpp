/*
 * Checks gates from their label and look to being taken, alone, in pairs and with pooled effects.
 * Gate writes one gate as JSON, which is spliced into the level's object list or passed to
 * MakeRunner; Boot then builds the scene, and G, Label and Look read the result by path. Some
 * tests call the gate directly, others let the runner drive through it. A gate's amount decides
 * its sign, model and materials together, so the tests compare these as one.
 */
#include <gmock/gmock.h>

#include "engine/physics/BoxCollider.h"
#include "engine/world/MeshRenderer.h"
#include "engine/world/ParticleEffect.h"
#include "game/juice/FloatingLabels.h"
#include "game/runner/GateController.h"
#include "tests/game/runner/RunnerFixture.h"

namespace {

// G and Label dereference what they find, so the path must name a gate built by the helper below,
// with its children in place.
struct Gates : game::test::RunnerFixture {
  // A gate with both looks, a gradient panel and a label, under `parent` or at the root.
  static std::string Gate(const std::string& name, float x, const std::string& fields,
                          const std::string& at = "") {
    // References to the label, models and panel are paths from the root, so they need the parent's
    // path in front, while the name field takes the bare name. `fields` closes the
    // GateController's member list after a comma: it must hold at least one JSON member and no
    // trailing comma.
    const std::string p = at + name;
    return R"({"name": ")" + name + R"(", "tag": "Gate", "position": [)" + std::to_string(x) + R"(, 0, 20],
      "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 0.5]},
        {"type": "GateController", "GateText": ")" +
           p + R"(/Label", "PositiveModel": ")" + p + R"(/Pos", "NegativeModel": ")" + p +
           R"(/Neg", "GradientMeshRenderer": ")" + p + R"(/Grad",
         "GatePositiveMaterial": "PosMat", "GateNegativeMaterial": "NegMat",
         "GatePositiveGradientMaterial": "PosGrad", "GateNegativeGradientMaterial": "NegGrad",
         "GateParticle": "Burst", )" +
           fields + R"(}],
      "children": [
        {"name": "Pos", "components": [{"type": "MeshRenderer", "mesh": "Cube"}]},
        {"name": "Neg", "components": [{"type": "MeshRenderer", "mesh": "Cube"}]},
        {"name": "Grad", "components": [{"type": "MeshRenderer", "mesh": "Quad"}]},
        {"name": "Label", "components": [{"type": "Text"}]}]})";
  }
  game::GateController& G(const std::string& path) {
    return *engine->Find(path)->GetComponent<game::GateController>();
  }
  std::string Label(const std::string& path) {
    return engine->Find(path + "/Label")->GetComponent<eng::Text>()->text;
  }
  // Which look shows, and whether both materials agree with it.
  std::string Look(const std::string& path) {
    auto* pos = engine->Find(path + "/Pos");
    auto* neg = engine->Find(path + "/Neg");
    auto* grad = engine->Find(path + "/Grad")->GetComponent<eng::MeshRenderer>()->GetMaterial(0);
    // A look counts only when exactly one model is active. Wrong materials get a text of their
    // own, so a failed comparison tells a material left behind from a model not switched.
    if (pos->ActiveSelf() && !neg->ActiveSelf()) {
      auto* m = pos->GetComponent<eng::MeshRenderer>()->GetMaterial(0);
      return m && m->Name() == "PosMat" && grad && grad->Name() == "PosGrad" ? "positive"
                                                                             : "positive, wrong materials";
    }
    if (neg->ActiveSelf() && !pos->ActiveSelf()) {
      auto* m = neg->GetComponent<eng::MeshRenderer>()->GetMaterial(0);
      return m && m->Name() == "NegMat" && grad && grad->Name() == "NegGrad" ? "negative"
                                                                             : "negative, wrong materials";
    }
    return "both or neither";
  }
};

}  // namespace

TEST_F(Gates, LabelShowsSignedAmountOverSpacedBuffName) {
  struct Case {
    const char* fields;
    const char* label;
    const char* look;
  };
  // Zero counts as positive and gets a plus sign. The name is split before an inner capital, so
  // FireRate reads as Fire Rate.
  const Case cases[] = {
      {R"("currentGateBuffType": "Power", "BuffAmount": 0)", "+0\nPower", "positive"},
      {R"("currentGateBuffType": "FireRate", "BuffAmount": -3)", "-3\nFire Rate", "negative"},
      {R"("currentGateBuffType": "Range", "BuffAmount": 12)", "+12\nRange", "positive"},
      {R"("currentGateBuffType": "Speed", "BuffAmount": -1)", "-1\nSpeed", "negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    // LevelObjects is a JSON array as text. Dropping its last character, the closing bracket, lets
    // the gate be appended before the array is closed again. The lambda is called on the spot and
    // passes the finished text to MakeGame.
    MakeGame(1, [&] {
      std::string o = LevelObjects();
      o.pop_back();
      return o + ", " + Gate("G", 0, c.fields) + "]";
    }());
    Boot("Level 1");
    EXPECT_EQ(Label("G"), c.label);
    EXPECT_EQ(Look("G"), c.look);
  }
  EXPECT_EQ(game::GateController::ParseGateBuffName("FireRate"), "Fire Rate");
}

TEST_F(Gates, ShotUpGateSwitchesLookAndPulses) {
  std::string o = LevelObjects();
  o.pop_back();
  MakeGame(1, o + ", " + Gate("G", 0, R"("currentGateBuffType": "Range", "BuffAmount": -2)") + "]");
  Boot("Level 1");
  auto& gate = G("G");
  // -2 + 1.5 = -0.5 is still negative; the second hit brings it to 1 and switches the look.
  gate.BuffGateAmount(1.5f);
  EXPECT_EQ(Look("G"), "negative");
  gate.BuffGateAmount(1.5f);
  EXPECT_FLOAT_EQ(gate.GetBuffAmount(), 1);
  EXPECT_EQ(Label("G"), "+1\nRange");
  EXPECT_EQ(Look("G"), "positive");
  Frames(6);  // 0.1 s up
  // Both hits fell in the same frame, yet the pulse peaks at 1.1: the second does not add to the
  // first.
  EXPECT_NEAR(engine->Find("G")->GetTransform().LocalScale().x, 1.1f, 0.01f);
  Frames(12);  // and back down
  EXPECT_FLOAT_EQ(engine->Find("G")->GetTransform().LocalScale().x, 1.0f);
}

TEST_F(Gates, AmountScalesWithTheSavedLevel) {
  struct Case {
    int level, per;
    float multiplier, amount, scaled;
    bool on;
  };
  // The steps are the level divided by `per`, rounded down, and the amount grows by itself times
  // steps times multiplier. Level 9 per 4 gives 2 steps: 5 + 5 * 2 * 1 = 15. Level 8 per 4 with
  // 0.5 gives -4 - 4 * 2 * 0.5 = -8, so a negative gate gets worse. The last case has the scaling
  // switched off.
  const Case cases[] = {
      {9, 4, 1, 5, 15, true},  // two steps
      {3, 4, 1, 5, 5, true},   // none yet
      {9, 0, 1, 5, 5, true},   // no divisor: unchanged
      {8, 4, 0.5f, -4, -8, true}, {9, 4, 1, 5, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " per " + std::to_string(c.per));
    std::string o = LevelObjects();
    o.pop_back();
    char fields[256];
    std::snprintf(fields, sizeof fields,
                  R"("BuffAmount": %g, "shouldIncreaseAmountPerLevel": %s, "numOfIncreasePerLevel": %d,
                      "increasePerLevelMultiplier": %g)",
                  c.amount, c.on ? "true" : "false", c.per, c.multiplier);
    MakeGame(1, o + ", " + Gate("G", 0, fields) + "]");
    Boot("Level 1");
    // The amount is worked out when the scene is loaded, so the new level takes effect only after
    // the reload.
    Store().SetInt("Level", c.level);
    Reload();
    EXPECT_FLOAT_EQ(G("G").GetBuffAmount(), c.scaled);
    // Only the first line of the label is compared, as the buff type is left at its default here.
    // std::to_string writes the minus itself, so just the plus is added.
    EXPECT_EQ(Label("G").substr(0, Label("G").find('\n')),
              (c.scaled >= 0 ? "+" : "") + std::to_string(int(c.scaled)));
  }
}

TEST_F(Gates, DoubleGateLetsOnlyOneBeTaken) {
  // Starting at 0.2 puts the runner level with the gates at z 20, between the two; it has to be
  // steered sideways to take one.
  MakeRunner("Player", 0.2f,
             R"({"name": "Pair", "components": [{"type": "DoubleGateManager"}], "children": [)" +
                 Gate("L", -1.75f, R"("BuffAmount": 2)", "Pair/") + ", " +
                 Gate("R", 1.75f, R"("BuffAmount": 3)", "Pair/") + "]}",
             "UI/StartPanel");
  Boot("Level 1");
  // The car drives through the left one.
  Pc().SetGameplayPanelVariable();
  engine->GetInput().QueuePointerDown({300, 500});
  Frames(1);
  // A drag of 175 pixels to the left moves the car 1.75 units, onto the centre of the left gate.
  engine->GetInput().QueuePointerMove({125, 500});
  Frames(1);
  ASSERT_FLOAT_EQ(CarT().LocalPosition().x, -1.75f);
  Frames(60);
  EXPECT_TRUE(G("Pair/L").IsDeactivated());
  // The right gate is not marked as deactivated and keeps its size and place; having its collider
  // switched off is what stops it from being taken.
  EXPECT_FALSE(G("Pair/R").IsDeactivated());
  EXPECT_FALSE(engine->Find("Pair/L")->GetComponent<eng::BoxCollider>()->enabled());
  EXPECT_FALSE(engine->Find("Pair/R")->GetComponent<eng::BoxCollider>()->enabled());
  EXPECT_NEAR(engine->Find("Pair/L")->GetTransform().LocalScale().x, 0, 0.01f);
  EXPECT_FLOAT_EQ(engine->Find("Pair/R")->GetTransform().LocalScale().x, 1);
  EXPECT_TRUE(engine->Find("Pair/R")->ActiveSelf());
  // The effect is spawned a unit above the taken gate, at the root.
  eng::GameObject* burst = engine->Find("Burst");
  ASSERT_NE(burst, nullptr);
  EXPECT_NEAR(glm::distance(burst->GetTransform().Position(), glm::vec3(-1.75f, 1, 20)), 0, 1e-4);
}

// The burst comes out as its template was made, not turned with the gate or upright.
TEST_F(Gates, BurstKeepsTheRotationOfItsTemplate) {
  Write("content/common/templates/Burst.json", R"({"name": "Burst", "rotation": [-90, 30, 0]})");
  std::string gate = Gate("G", 0, R"("BuffAmount": 2)");
  // Replacing zero characters inserts the rotation in front of the gate's own position, the first
  // one in the text. The gate is thus turned 45 degrees, and a burst that copied its rotation
  // would fail the check.
  gate.replace(gate.find(R"("position")"), 0, R"("rotation": [0, 45, 0], )");
  MakeRunner("Player", 0.1f, gate, "UI/StartPanel");
  Boot("Level 1");
  Pc().SetGameplayPanelVariable();
  Frames(120);
  ASSERT_TRUE(G("G").IsDeactivated());
  eng::GameObject* burst = engine->Find("Burst");
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst->Parent(), nullptr);
  EXPECT_NEAR(glm::distance(burst->GetTransform().Position(), glm::vec3(0, 1, 20)), 0, 1e-4);
  const glm::quat made = eng::Transform::FromEuler({-90, 30, 0});
  // A quaternion and its negative are the same rotation, so the dot product is compared by its
  // absolute value.
  EXPECT_NEAR(std::abs(glm::dot(burst->GetTransform().Rotation(), made)), 1, 1e-4);
}

// With the scene's effect pool, gates burst its prebuilt copies: a pass builds
// nothing, the burst is a unit above the gate, and the gate's label flies off
// as "+2 POWER" and is put back once it reached the HUD.
TEST_F(Gates, PooledBurstsBuildNothingAndTheLabelFliesAndRests) {
  Write("content/common/templates/Burst.json",
        R"({"name": "Burst", "components": [{"type": "ParticleEffect", "playOnAwake": true, "count": 5}]})");
  std::string gates;
  for (int i = 0; i < 3; ++i) {
    std::string g = Gate("G" + std::to_string(i), 0, R"("BuffAmount": 2)");
    // Moves the gates to z 20, 45 and 70, by overwriting the six characters that end the position.
    g.replace(g.find("0, 20]"), 6, "0, " + std::to_string(20 + 25 * i) + "]");
    gates += (i ? ", " : "") + g;
  }
  MakeRunner(
      "Player", 0.1f,
      gates + R"(, {"name": "Fx", "components": [{"type": "EffectPool", "effects": ["Burst"], "copies": 2},
                {"type": "FloatingLabels", "count": 2}]})",
      "UI/StartPanel");
  Boot("Level 1");
  Pc().SetGameplayPanelVariable();
  // The pool has made its copies by the end of these frames, so the count below includes them and
  // later growth means that something was built during the pass.
  Frames(2);
  size_t built = 0;
  engine->ForEachObject([&](eng::GameObject&) { ++built; });
  auto* burst = engine->Find("Fx/Burst")->GetComponent<eng::ParticleEffect>();
  EXPECT_EQ(burst->AliveCount(), 0u);  // the copies wait, whatever their template says
  int flew = 0;
  std::string label;
  // At most 15 seconds. The number of flying labels is sampled each frame because it drops back to
  // zero; the highest value and the first text seen are kept for the checks below.
  for (int f = 0; f < 900 && !G("G2").IsDeactivated(); ++f) {
    Frames(1);
    const auto* labels = engine->Find("Fx")->GetComponent<game::FloatingLabels>();
    if (labels->Flying() > 0 && label.empty())
      label = engine->Find("Fx/Label0")->GetComponent<eng::Text>()->text;
    flew = std::max(flew, labels->Flying());
  }
  ASSERT_TRUE(G("G2").IsDeactivated());
  EXPECT_EQ(label, "+2 POWER");
  // Copies take turns: the third gate's burst is the first copy again, a unit above that gate.
  EXPECT_NEAR(glm::distance(burst->gameObject()->GetTransform().Position(), glm::vec3(0, 1, 70)), 0, 1e-4);
  EXPECT_GE(flew, 1);
  size_t after = 0;
  engine->ForEachObject([&](eng::GameObject&) { ++after; });
  EXPECT_EQ(after, built);
  EXPECT_EQ(engine->Find("Burst"), nullptr);  // none built at the root
  Frames(120);
  EXPECT_EQ(engine->Find("Fx")->GetComponent<game::FloatingLabels>()->Flying(), 0);
}
