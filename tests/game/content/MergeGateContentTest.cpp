/*
 * Opens the merge-gate content from the source tree, builds its first level in a fresh engine for
 * each test, and checks the resulting objects against rules. Check collects broken rules in
 * problems instead of stopping, so one run reports them together, and both tests end by expecting
 * that list to be empty. One test walks the scene in order and examines the holders against the
 * camera and the area controller; the other builds the gate template that the scene's area
 * controller names.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/physics/Collider.h"
#include "engine/world/Camera.h"
#include "engine/world/MeshRenderer.h"
#include "engine/world/Outline.h"
#include "game/GameTypes.h"
#include "game/modes/merge_gate/HolderController.h"
#include "game/modes/merge_gate/MergeAreaController.h"
#include "game/modes/merge_gate/MergeGateController.h"

// The merge gate level as shipped: what its code takes on trust from the
// scene and the gate template. Each failure names the object and the rule.

namespace {

using game::HolderType;
using ::testing::IsEmpty;

struct MergeGateContent : ::testing::Test {
  eng::TypeRegistry registry;
  eng::Content content{registry};
  eng::Engine engine;
  std::vector<eng::GameObject*> roots;
  std::vector<std::string> problems;

  // A failed ASSERT here keeps the test body from running, so the tests may rely on the types
  // being registered and the scene having been built.
  void SetUp() override {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    game::RegisterGameTypes(registry);
    ASSERT_TRUE(content.Open(std::string(CARRUNNER_SOURCE_DIR) + "/content", "merge-gate"));
    engine.SetSceneSource(&content);
    ASSERT_TRUE(content.BuildScene(engine, "Level 1", roots));
  }
  void Check(bool ok, const std::string& what) {
    if (!ok) problems.push_back(what);
  }
  // Every object of the scene in scene order.
  std::vector<eng::GameObject*> All() const {
    // Depth first, a parent before its children. The check on holder and area controller order
    // depends on this sequence.
    std::vector<eng::GameObject*> out;
    std::function<void(eng::GameObject*)> walk = [&](eng::GameObject* g) {
      out.push_back(g);
      for (auto* c : g->Children()) walk(c);
    };
    for (auto* r : roots) walk(r);
    return out;
  }
};

TEST_F(MergeGateContent, HoldersAreWhatTheGridCodeTakesForGranted) {
  const eng::GameObject* cam = engine.FindWithTag("MainCamera");
  ASSERT_NE(cam, nullptr);
  const glm::vec3 eye = cam->GetTransform().Position(), forward = cam->GetTransform().Forward();
  std::set<std::string> names;
  int mergeArea = 0, inGame = 0;
  bool areaSeen = false;
  for (eng::GameObject* go : All()) {
    // Set before the holder is looked at, so a holder on the same object as the area controller is
    // reported too.
    if (go->GetComponent<game::MergeAreaController>()) areaSeen = true;
    auto* h = go->GetComponent<game::HolderController>();
    if (!h) continue;
    const std::string at = go->Path() + ": ";
    (h->GetHolderType() == HolderType::mergeArea ? mergeArea : inGame)++;
    Check(go->CompareTag("Holder"), at + "not tagged Holder");
    Check(go->GetComponent<eng::Collider>() != nullptr, at + "no collider for the pointer's ray");
    auto* mesh = go->GetComponent<eng::MeshRenderer>();
    Check(mesh && mesh->GetMaterial(0), at + "no mesh renderer with a material");
    Check(go->ChildCount() == 0, at + "has children: a seated gate must be its only child");
    Check(!areaSeen,
          at + "comes after the area controller, which would collect it before it rebuilt its gate");
    // The insert fails from the second use of a name onward, so the later holder is the one
    // reported.
    Check(names.insert(go->Name()).second, at + "name used twice (it is the holder's save key)");
    // Holder scale times gate scale: every seated gate the same world size, and the
    // punch (30 on a merge-area holder, 0.2 in-game) a share of it, not many times it.
    const glm::vec3 s = go->GetTransform().LossyScale();
    Check(std::abs(s.x - s.y) < 1e-4f && std::abs(s.x - s.z) < 1e-4f,
          at + "scaled unevenly: its gates would be bent");
    // For example, a holder of scale 0.5 needs an object scale of 2.
    Check(std::abs(s.x * h->GetObjectScale() - 1) < 1e-3f, at + "a seated gate is not of world size 1");
    const float punch = h->GetHolderType() == HolderType::mergeArea ? 30.0f : 0.2f;
    // With the limits below, the object scale must lie between 60 and 300 on a merge-area holder
    // (30 / 60 = 0.5, 30 / 300 = 0.1) and between 0.4 and 2 in-game.
    const float share = punch / h->GetObjectScale();
    Check(share >= 0.1f && share <= 0.5f, at + "the merge punch swings the gate by " + std::to_string(share));
    // The ray grid casts from the dragged gate, 15 in front of the camera, onward.
    Check(glm::dot(go->GetTransform().Position() - eye, forward) > 16, at + "not beyond the drag depth");
  }
  // Without these counts a scene with no holders would leave problems empty and pass.
  EXPECT_TRUE(areaSeen);
  EXPECT_GE(mergeArea, 2);
  EXPECT_GE(inGame, 1);
  EXPECT_THAT(problems, IsEmpty());
}

TEST_F(MergeGateContent, TheGateTemplateHasEveryLookAndNoCollider) {
  auto* area = engine.FindObjectOfType<game::MergeAreaController>();
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(area->objectPrefab.IsSet());
  eng::GameObject* gate = content.BuildTemplate(engine, area->objectPrefab.name);
  ASSERT_NE(gate, nullptr);
  auto* g = gate->GetComponent<game::MergeGateController>();
  ASSERT_NE(g, nullptr);
  Check(g->levelTextMaterials.size() == game::MergeGateController::kVersions, "not five number materials");
  for (const auto& m : g->levelTextMaterials) Check(bool(m), "an empty number material");
  Check(g->objectMaterials.size() == game::MergeGateController::kVersions, "not five colours");
  Check(g->levelTextObject && g->levelTextObject->GetComponent<eng::MeshRenderer>(), "no number mesh");
  // The order matters: a missing mesh object or renderer ends the condition before it is
  // dereferenced, and is reported instead of crashing the test.
  Check(g->gateMesh && g->gateMesh->GetComponent<eng::MeshRenderer>() &&
            g->gateMesh->GetComponent<eng::MeshRenderer>()->GetMaterial(0),
        "no gate mesh with a material to colour");
  Check(gate->GetComponentInChildren<eng::Outline>(true) != nullptr, "no outline");
  std::vector<eng::Collider*> colliders;
  gate->GetComponentsInChildren<eng::Collider>(colliders);
  Check(colliders.empty(), "a collider: the pointer's ray would stop at the gate, not its holder");
  EXPECT_THAT(problems, IsEmpty());
  // SetUp cleared the log first, so a line written while opening the content, building the scene
  // or building the template fails here.
  EXPECT_THAT(eng::Log::Formatted(), IsEmpty());
}

}  // namespace
