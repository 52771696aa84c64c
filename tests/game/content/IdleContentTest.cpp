/*
 * Builds each shipped arcade idle level and checks that its parts are wired up and that its
 * buildings' needs can be met. For one level it gathers the controller, the character and the
 * zones from the root objects, then checks the producers, then the building targets, and last the
 * consumers against both. Failed checks go into one list printed at the end, so a single run names
 * the problems of several levels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/world/Animator.h"
#include "game/GameTypes.h"
#include "game/modes/arcade_idle/ArcadeIdleGameController.h"
#include "game/modes/arcade_idle/CollectZoneController.h"
#include "game/modes/arcade_idle/GenerateZoneController.h"
#include "game/modes/arcade_idle/IdlePlayerController.h"

// The arcade idle levels as shipped must be playable to the end: the mode
// itself checks little (a level whose buildings need nothing never
// completes, a fractional capacity is cut down), so the content is held to it here.

namespace {

// T is deduced from the vector. The test passes the same vector for one root after another and
// relies on the finds adding up.
template <class T>
void Collect(eng::GameObject* go, std::vector<T*>& out) {
  go->GetComponentsInChildren<T>(out, true);
}

TEST(IdleContent, EveryLevelCanBeCompleted) {
  eng::Log::SetEcho(false);
  eng::Log::Clear();
  eng::TypeRegistry registry;
  game::RegisterGameTypes(registry);
  eng::Content content(registry);
  ASSERT_TRUE(content.Open(std::string(CARRUNNER_SOURCE_DIR) + "/content", "arcade-idle"));
  // Declared after the content it points to, so it is destroyed first and never outlives its scene
  // source.
  eng::Engine engine;
  engine.SetSceneSource(&content);
  std::vector<std::string> problems;
  int levels = 0;
  for (const std::string& scene : content.BuildList()) {
    if (scene.rfind("Level ", 0) != 0) continue;
    ++levels;
    std::vector<eng::GameObject*> roots;
    ASSERT_TRUE(content.BuildScene(engine, scene, roots)) << scene;
    // Records a failure and carries on. The text describes the required state, so "Level 1:
    // timings above 0" means that this was not the case.
    auto check = [&](bool ok, const std::string& what) {
      if (!ok) problems.push_back(scene + ": " + what);
    };
    std::vector<game::ArcadeIdleGameController*> controllers;
    std::vector<game::IdlePlayerController*> players;
    std::vector<game::CollectZoneController*> producers;
    std::vector<game::GenerateZoneController*> consumers;
    for (auto* r : roots) {
      Collect(r, controllers);
      Collect(r, players);
      Collect(r, producers);
      Collect(r, consumers);
    }
    check(controllers.size() == 1 && players.size() == 1, "one controller and one character");
    // The checks below read element 0 of both lists, so a wrong count ends this level's checks and
    // the loop moves on to the next level.
    if (controllers.size() != 1 || players.size() != 1) continue;
    const game::ArcadeIdleGameController& c = *controllers[0];
    check(c.zoneFillSpeed > 0 && c.resourceCollectTime > 0 && c.resourceCreationTime > 0, "timings above 0");
    const game::IdlePlayerController& p = *players[0];
    check(p.maxResourceCapacity >= 1 && std::floor(p.maxResourceCapacity) == p.maxResourceCapacity,
          "a whole carrying capacity");
    check(p.gameObject()->GetComponent<eng::Rigidbody>() && p.gameObject()->GetComponent<eng::Animator>() &&
              p.gameObject()->GetComponent<eng::Collider>() && p.collectedResourceTarget && p.maxText &&
              p.playerSpeed,
          "the character's body, animator, carry point, label and speed");

    // Resources that some producer makes, compared by address. The producer loop has to fill this
    // before the consumer loop looks needs up in it.
    std::set<const game::ArcadeIdleResources*> made;
    auto zone = [&](const game::ZoneController& z) {
      const eng::Collider* trigger = z.gameObject()->GetComponent<eng::Collider>();
      check(z.gameObject()->CompareTag("Zone") && trigger && trigger->isTrigger,
            z.gameObject()->Path() + " is a tagged trigger");
      check(z.zoneSpriteRenderer && z.zoneSpriteRenderer->material &&
                z.zoneSpriteRenderer->material->HasFloat("_Arc1"),
            z.gameObject()->Path() + " has a ring with _Arc1");
    };
    for (auto* z : producers) {
      zone(*z);
      check(z->resourceData && z->createdResorucesParent && z->totalCapacity >= 1,
            z->gameObject()->Path() + " makes a resource");
      if (!z->resourceData) continue;
      made.insert(z->resourceData.get());
      // A trial build shows that the prefab name leads to a template that can be built; the item
      // itself is not needed.
      eng::GameObject* item = content.BuildTemplate(engine, z->resourceData->resourcePrefab.name);
      check(item != nullptr, z->resourceData->Name() + "'s item template");
      if (item) engine.DiscardBuilt(item);
    }
    int open = 0;
    std::set<const game::GenerateZoneController*> targets;
    for (auto& t : c.buildingTargets) {
      // An empty target or one without a GenerateZoneController gives null, which is reported. The
      // null that then enters the set matches no consumer, so it cannot hide an unlisted building.
      auto* g = t ? t->GetComponent<game::GenerateZoneController>() : nullptr;
      check(g != nullptr, "every building target is a building");
      targets.insert(g);
    }
    for (auto* z : consumers) {
      zone(*z);
      check(targets.count(z) == 1, z->gameObject()->Path() + " is a building target");
      check(z->creationZoneTarget && z->creationZoneTextField,
            z->gameObject()->Path() + " has a stack and a label");
      for (auto& e : z->neededResources) {
        check(e.resource && e.need >= 0, z->gameObject()->Path() + " needs a resource by a count");
        // A need of 0 passes without a producer, as nothing has to be delivered. A missing
        // resource was already reported by the check before, so it is let through here.
        check(!e.resource || e.need == 0 || made.count(e.resource.get()),
              z->gameObject()->Path() + " needs something no producer makes");
        open += e.need;
      }
    }
    check(open > 0, "the buildings need something (or the level never completes)");
    for (auto* r : roots) engine.DiscardBuilt(r);
  }
  // Guards the name filter too: if no scene name began with "Level ", the loop would check nothing
  // and the problem list would stay empty.
  EXPECT_EQ(levels, 2);
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

}  // namespace
