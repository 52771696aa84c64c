/*
 * Loads the real content folder and checks that the shipped piston and gear machine prefabs have
 * the child order, tags, components and sizes that their code depends on. The two layout tests
 * gather every mismatch through Check and print the list at the end, so one run shows more than
 * the first broken path. The last test puts both prefabs in one world, fills the piston and
 * follows its power into the machine and on to the gate.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Text.h"
#include "engine/world/Animator.h"
#include "engine/world/SpriteRenderer.h"
#include "game/GameTypes.h"
#include "game/pistons/MiniGameGateController.h"
#include "game/pistons/MiniGameLevelController.h"
#include "game/pistons/PistonEvolveController.h"
#include "game/pistons/PistonMovementManager.h"
#include "game/pistons/PistonTargetManager.h"

// The shipped piston and gear machine: their code finds every part by child
// position, so these tests name the path a designer's edit broke.

namespace {

struct PistonContent : ::testing::Test {
  // Declaration order matters: content is built on the registry and the tween service on the
  // engine, so each must be constructed after, and destroyed before, what it uses.
  eng::TypeRegistry registry;
  eng::Content content{registry};
  eng::Engine engine;
  eng::TweenService tweens{engine};
  std::vector<std::string> problems;

  // The log is cleared first because the last test treats any error line as a failure. Types are
  // registered before the content is opened, and a failed Open ends the test before its body runs.
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    game::RegisterGameTypes(registry);
    ASSERT_TRUE(content.Open(std::string(CARRUNNER_SOURCE_DIR) + "/content", "car-runner"));
    engine.SetSceneSource(&content);
  }
  // Records the problem and carries on, so callers must still guard against a null object
  // themselves.
  void Check(bool ok, const std::string& what) {
    if (!ok) problems.push_back(what);
  }
  // A path step such as #1 picks a child by index, so "#1/#0" is the first child of the second
  // child. A missing child is reported here and returned as null.
  eng::GameObject* At(eng::GameObject* root, const std::string& path) {
    eng::GameObject* go = root->Find(path);
    Check(go != nullptr, "no child " + path);
    return go;
  }
  // Accepts null and answers false, so a missing object is reported as a wrong tag or trigger
  // instead of crashing the test.
  bool TriggerTagged(eng::GameObject* go, const char* tag) {
    auto* box = go ? go->GetComponent<eng::BoxCollider>() : nullptr;
    return go && go->CompareTag(tag) && box && box->isTrigger;
  }
  // A fixed step of a sixtieth of a second makes frame counts readable as time: 60 * 5 frames are
  // five seconds.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0f / 60);
  }
  // The level-completed screen unlocks one piston variant per progress picture.
  static size_t ProgressPictures() {
    std::ifstream in(std::string(CARRUNNER_SOURCE_DIR) + "/content/common/templates/LevelUI.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searches the raw text instead of parsing the JSON. A missing key, or a file that did not
    // open and so left the text empty, gives 0, which the caller rejects.
    const size_t at = text.find("\"progressSliderImages\"");
    if (at == std::string::npos) return 0;
    const size_t open = text.find('[', at), close = text.find(']', at);
    // Each name in the list has two quotes, so six quotes mean three pictures. The key's own
    // quotes come before the bracket and are not counted. This holds as long as the entries are
    // plain strings without escaped quotes or a closing bracket.
    return size_t(std::count(text.begin() + long(open), text.begin() + long(close), '"')) / 2;
  }
};

}  // namespace

TEST_F(PistonContent, ThePistonHasTheLayoutItsCodeAddresses) {
  eng::GameObject* p = engine.Instantiate("Piston", {0, 0, 20}, {1, 0, 0, 0});
  ASSERT_NE(p, nullptr);
  Check(TriggerTagged(p, "PistonCollect"), "root: tag PistonCollect and a trigger box");
  Check(p->GetComponent<game::PistonMovementManager>() != nullptr, "root: PistonMovementManager");
  eng::GameObject* evolve = At(p, "#0");
  eng::GameObject* label = At(p, "#1/#0");
  // Both objects are used directly below, so the test cannot go on without them.
  ASSERT_TRUE(evolve && label);
  Check(evolve->GetComponent<game::PistonEvolveController>() != nullptr, "0: PistonEvolveController");
  Check(label->GetComponent<eng::Text>() != nullptr, "1/0: power label text");
  // "CurrentCharacter" runs from 0 to the count of progress pictures.
  const size_t pictures = ProgressPictures();
  ASSERT_GT(pictures, 0u);
  Check(evolve->ChildCount() >= pictures + 1, "0: " + std::to_string(evolve->ChildCount()) +
                                                  " variants for " + std::to_string(pictures + 1) +
                                                  " characters");
  std::vector<size_t> lengths;
  for (size_t k = 0; k < evolve->ChildCount(); ++k) {
    const std::string v = "0/" + std::to_string(k);
    eng::GameObject* variant = evolve->GetChild(k);
    Check(variant->ActiveSelf() == (k == 0), v + ": only variant 0 starts shown");
    Check(TriggerTagged(variant, "Piston"), v + ": tag Piston and a trigger box");
    Check(variant->GetComponent<eng::Animator>() != nullptr, v + ": Animator");
    eng::GameObject* stack = variant->GetChild(0);
    Check(stack && stack->ChildCount() > 0, v + "/0: a gear stack with rows");
    // The rows cannot be walked without a stack; the problem is already recorded, so the next
    // variant is checked.
    if (!stack) continue;
    for (size_t r = 0; r < stack->ChildCount(); ++r) {
      eng::GameObject* row = stack->GetChild(r);
      const std::string rp = v + "/0/" + std::to_string(r);
      Check(row->ChildCount() > 0, rp + ": gears");
      Check(row->ActiveSelf() == (r == 0), rp + ": only row 0 starts shown");
      for (auto* gear : row->Children()) Check(!gear->ActiveSelf(), rp + ": gears start unlit");
      lengths.push_back(row->ChildCount());
    }
  }
  // Looks for the first neighbouring pair of unequal lengths, across all variants: 5, 5, 7 passes
  // at the second 5, while 5, 5, 5 reaches the end and is reported.
  Check(std::adjacent_find(lengths.begin(), lengths.end(), std::not_equal_to<>()) != lengths.end(),
        "rows of more than one length");
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

TEST_F(PistonContent, TheGearMachineHasTheLayoutItsCodeAddresses) {
  eng::GameObject* m = engine.Instantiate("GearMachine", {-6, 0, 80}, {1, 0, 0, 0});
  ASSERT_NE(m, nullptr);
  Check(m->GetComponent<game::MiniGameLevelController>() != nullptr, "root: MiniGameLevelController");
  Check(m->GetComponent<game::PistonTargetManager>() != nullptr, "root: PistonTargetManager");
  eng::GameObject* fill = At(m, "#1/#0/#0");
  eng::GameObject* rest = At(m, "#1/#0/#3");
  // The bar keeps this sum while it fills, so the two pieces must start with it. The small
  // tolerance covers float rounding.
  if (fill && rest)
    Check(std::abs(fill->GetTransform().LocalScale().x + rest->GetTransform().LocalScale().x - 2.55f) < 1e-4f,
          "1/0/0 and 1/0/3: bar pieces adding up to 2.55");
  game::MiniGameGateController* gate = nullptr;
  // Only direct children are examined, so a gate nested any deeper counts as missing.
  for (auto* c : m->Children())
    if (auto* g = c->GetComponent<game::MiniGameGateController>()) gate = g;
  ASSERT_NE(gate, nullptr) << "no car-choice gate as a direct child";
  eng::GameObject* g = gate->gameObject();
  Check(std::abs(g->GetTransform().Position().x) < 1e-4f, "the gate stands across the road at x 0");
  // Band 4 hands out cars 4..7.
  Check(gate->cars.size() == 8 && gate->carRenders.size() == 8, "gate: 8 cars and 8 pictures");
  // Set 4 is the base and sets 5 to 7 belong to tiers 1 to 3. More than five gears are allowed,
  // fewer are not.
  for (size_t set = 4; set <= 7; ++set) {
    eng::GameObject* gears = At(g, "#0/#" + std::to_string(set));
    Check(gears && gears->ChildCount() >= 5, "gate 0/" + std::to_string(set) + ": five gears");
  }
  // Starts far to the left so that tier 1 passes the order check; each later tier must then lie
  // strictly right of the one before it.
  float lastX = -1e9f;
  for (int t = 1; t <= 3; ++t) {
    eng::GameObject* tier = At(g, "#" + std::to_string(t));
    if (!tier) continue;
    const float x = tier->GetTransform().Position().x;
    Check(x > lastX && x > -3.5f && x < 3.5f,
          "tier " + std::to_string(t) + ": left to right across the road");
    lastX = x;
    // Child 0 is the locked look, tagged PassiveGate and shown at first; child 1 is the unlocked
    // look, tagged ActiveGate and hidden.
    for (size_t s = 0; s < 2; ++s) {
      const std::string lp = "gate " + std::to_string(t) + "/" + std::to_string(s);
      eng::GameObject* look = tier->GetChild(s);
      Check(TriggerTagged(look, s == 0 ? "PassiveGate" : "ActiveGate"), lp + ": tag and trigger box");
      if (!look) continue;
      Check(look->ActiveSelf() == (s == 0), lp + ": locked look shown first");
      eng::GameObject* models = look->GetChild(0);
      // The highest band starts at model 4 and its third tier shows model 6, so seven models are
      // the minimum.
      Check(models && models->ChildCount() >= 7, lp + "/0: car models 0..6");
      eng::GameObject* picture = look->GetChild(2);
      Check(picture && picture->GetComponent<eng::SpriteRenderer>(), lp + "/2: picture sprite");
    }
  }
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

TEST_F(PistonContent, AShippedPistonFillsAndFeedsTheShippedMachine) {
  engine.Instantiate("GearMachine", {-6, 0, 60}, {1, 0, 0, 0});
  eng::GameObject* p = engine.Instantiate("Piston", {1, 0, 30}, {1, 0, 0, 0});
  // Lets the new objects run for two thirds of a second before they are looked up and filled.
  Frames(40);
  auto* evolve = p->GetChild(0)->GetComponent<game::PistonEvolveController>();
  eng::GameObject* stack = p->Find("#0/#0/#0");
  ASSERT_TRUE(evolve && stack);
  size_t gears = 0;
  const size_t rows = stack->ChildCount();  // one last gear per row, which adds no damage
  for (auto* row : stack->Children()) gears += row->ChildCount();
  // One call lights one gear, so exactly as many calls as there are gears fill the whole stack.
  for (size_t i = 0; i < gears; ++i) evolve->GearFiller(2);
  EXPECT_TRUE(evolve->isGearFull);
  // Power starts at 1 and grows by 2 for each gear that is not the last of its row. Two rows of 5
  // and 7 gears, for example, would give 1 + 2 * (12 - 2) = 21.
  const float power = 1 + 2.0f * float(gears - rows);
  EXPECT_FLOAT_EQ(evolve->currentLevel, power);
  // Five seconds leave the full piston time to reach the machine and hand over its power, which
  // must arrive unchanged.
  Frames(60 * 5);
  auto* machine = engine.FindObjectOfType<game::MiniGameLevelController>();
  ASSERT_NE(machine, nullptr);
  EXPECT_FLOAT_EQ(machine->CurrentGearLevel(), power);
  // Added on top of the piston's power to fill the bar; the twenty frames let its tween end, since
  // tiers unlock only then.
  machine->AddGearLevel(100);
  Frames(20);
  EXPECT_EQ(engine.FindObjectOfType<game::MiniGameGateController>()->maxCarIndex, 3);
  for (auto& l : eng::Log::Lines()) EXPECT_FALSE(l.error) << l.text;
}
