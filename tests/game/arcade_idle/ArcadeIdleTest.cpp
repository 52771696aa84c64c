#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/LevelCompletedPanel.h"
#include "game/screens/StartPanel.h"
#include "tests/game/arcade_idle/IdleFixture.h"

namespace game::test {
namespace {

using ArcadeIdle = IdleFixture;

std::string Label(const eng::Ref<eng::Text>& t) { return t ? t->text : "(none)"; }

// Ring and routine by time in the zone: a ring of 360 at 360 per second runs
// down in 1 s; items are made at 1 s, 1.5 s, ... and moved every 0.2 s.
TEST_F(ArcadeIdle, RingRunsDownBeforeTheZoneWorks) {
  struct Case {
    const char* name;
    float wait, stay;  // seconds before entering, seconds in the zone
    float ring;        // "_Arc1" at the end of the stay
    bool running;
    int carried;  // after the stay, and still after coming back
  };
  const Case cases[] = {
      {"leave before the ring runs down", 2, 0.5f, 180, false, 0},
      {"stay until it has run down", 2, 1.25f, 0, true, 2},
      {"leave mid-transfer", 2, 1.1f, 0, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build();
    Seconds(c.wait);  // three items ready
    EnterProducer();
    Seconds(c.stay);
    EXPECT_NEAR(Producer()->Ring(), c.ring, 7);
    EXPECT_EQ(Producer()->BehaviourRunning(), c.running);
    EXPECT_EQ(int(Player()->collectedResources.size()), c.carried);
    // Out and straight back in: the ring starts full, nothing moves while it runs.
    LeaveZones();
    Frames(2);
    EXPECT_EQ(Producer()->Ring(), 360);
    EXPECT_FALSE(Producer()->BehaviourRunning());
    EnterProducer();
    Seconds(0.25f);
    EXPECT_EQ(int(Player()->collectedResources.size()), c.carried) << "moved before the ring ran down";
    EXPECT_NEAR(Producer()->Ring(), 270, 7);
  }
}

// Items through the three stacks, two kinds of different heights: each stack
// is newest first from its bottom, one kind's height per step.
TEST_F(ArcadeIdle, StacksAreNewestFirstByEachItemsHeight) {
  extraObjects = R"(,
      {"name": "Quarry", "tag": "Zone", "position": [-6, 0, 5], "components": [
         {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
         {"type": "CollectZoneController", "zoneSpriteRenderer": "Quarry/Ring", "resourceData": "Stone",
          "createdResorucesParent": "Quarry/Items", "totalCapacity": 4}],
       "children": [
         {"name": "Ring", "components": [{"type": "SpriteRenderer", "material": "Ring"}]},
         {"name": "Items"}]})";
  consumerFields = R"(, "neededResources": ["Wood", "Stone"], "needs": [1, 1])";
  Build();
  struct Step {
    const char* name;
    glm::vec3 at;
    std::vector<std::pair<std::string, float>> carried, delivered;  // kind, local height, newest first
  };
  const Step steps[] = {
      {"wood onto the character", {0, 0, 5}, {{"Log", 0}}, {}},
      {"stone on top, at the bottom", {-6, 0, 5}, {{"Rock", 0}, {"Log", 0.8f}}, {}},
      {"the newest goes first", {0, 0, -5}, {{"Log", 0}}, {{"Rock", 0.2f}}},
      {"then the wood", {0, 0, -5}, {}, {{"Log", 0.2f}, {"Rock", 0.7f}}},
  };
  Seconds(2);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    Teleport(s.at);
    Seconds(1.1f);  // the ring and one transfer
    LeaveZones();
    Seconds(1);  // flights and stacking settle
    auto check = [](const std::vector<ResourceItem>& stack,
                    const std::vector<std::pair<std::string, float>>& want, const eng::GameObject* parent) {
      ASSERT_EQ(stack.size(), want.size());
      for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(stack[i].item->Name(), want[i].first) << i;
        EXPECT_EQ(stack[i].item->Parent(), parent) << i;
        EXPECT_NEAR(LocalY(stack[i].item), want[i].second, 1e-3) << i;
      }
    };
    check(Player()->collectedResources, s.carried, engine->Find("Player/Carry"));
    check(Consumer()->resourceBuildingZoneResources, s.delivered, engine->Find("Consumer/Stack"));
    // The producer's own stack, from initialPosition up; the newest ready
    // item joined after the last rearrangement and waits where it was made.
    const auto& ready = Producer()->createdResources;
    ASSERT_FALSE(ready.empty());
    EXPECT_EQ(ready[0]->GetTransform().LocalPosition(), glm::vec3(0));
    for (size_t i = 1; i < ready.size(); ++i) {
      EXPECT_NEAR(LocalY(ready[i]), 0.5f * float(i - 1), 1e-3) << i;
      EXPECT_NEAR(ready[i]->GetTransform().LocalPosition().x, 1, 1e-3) << i;
    }
  }
  EXPECT_TRUE(PanelManager::IsPanelActive<LevelCompletedPanel>());
}

// Full labels show exactly at capacity: the character's (whole items of its
// capacity) until the next hand-over, the producer's counting an item still
// scaling in.
TEST_F(ArcadeIdle, FullLabelsShowExactlyAtCapacity) {
  for (const char* capacity : {"3", "2.5"}) {
    SCOPED_TRACE(capacity);
    playerFields = std::string(", \"maxResourceCapacity\": ") + capacity;
    Build();
    const int whole = std::string(capacity) == "3" ? 3 : 2;
    eng::GameObject* max = engine->Find("Player/Max");
    Seconds(3);  // the producer holds 4
    EnterProducer();
    Seconds(1);
    for (int n = 1; n <= 3; ++n) {
      Seconds(0.2f);
      const int carried = int(Player()->collectedResources.size());
      EXPECT_EQ(carried, std::min(n, whole)) << n;
      EXPECT_EQ(max->ActiveSelf(), carried == whole) << n;
    }
    // Beside the character, unturned, wherever it walks.
    EXPECT_NEAR(glm::distance(max->GetTransform().Position(),
                              engine->Find("Player")->GetTransform().Position() + glm::vec3(0, 2.5f, -2)),
                0, 1e-3);
    EnterConsumer();
    Seconds(1.05f);
    EXPECT_EQ(int(Player()->collectedResources.size()), whole - 1);
    EXPECT_FALSE(max->ActiveSelf());
  }

  Build();
  eng::GameObject* items = engine->Find("Producer/Items");
  eng::GameObject* full = engine->Find("Producer/Max");
  for (int f = 0; f < 600 && items->ChildCount() < 4; ++f) Frames(1);
  ASSERT_EQ(items->ChildCount(), 4u);
  EXPECT_EQ(Producer()->createdResources.size(), 3u) << "the fourth is still scaling in";
  EXPECT_TRUE(full->ActiveSelf());
  Seconds(2);
  EXPECT_EQ(items->ChildCount(), 4u) << "a full producer skips its turns";
  EnterProducer();
  Seconds(1.05f);
  EXPECT_FALSE(full->ActiveSelf());
}

// Needs by deliveries: the needs drop as an item is handed over, the labels
// when it lands, and the level completes with the last need of the last building.
TEST_F(ArcadeIdle, NeedsLabelsAndCompletion) {
  struct Case {
    const char* name;
    std::string consumer;  // the consumer's need fields
    bool second;           // a second building needing one wood, also a target
    int deliveries;        // to the first building
    std::vector<int> needs;
    std::vector<std::string> labels;
    bool completed;
  };
  const Case cases[] = {
      {"one entry", R"(, "neededResources": ["Wood"], "needs": [2])", false, 2, {0}, {"Wood 0"}, true},
      {"one entry, part way",
       R"(, "neededResources": ["Wood"], "needs": [2])",
       false,
       1,
       {1},
       {"Wood 1"},
       false},
      {"two entries of one kind",
       R"(, "neededResources": ["Wood", "Wood"], "needs": [1, 3])",
       false,
       2,
       {0, 1},
       {"Wood 0", "Wood 1"},
       false},
      {"an unneeded kind stays listed",
       R"(, "neededResources": ["Stone", "Wood"], "needs": [1, 1])",
       false,
       1,
       {1, 0},
       {"Stone 1", "Wood 0"},
       false},
      {"two buildings, the first done",
       R"(, "neededResources": ["Wood"], "needs": [1])",
       true,
       1,
       {0},
       {"Wood 0"},
       false},
  };
  const std::string plain = controllerFields;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    consumerFields = c.consumer;
    extraObjects = "";
    controllerFields = plain;
    if (c.second) {
      controllerFields += R"(, "buildingTargets": ["Consumer", "Shed"])";
      extraObjects = R"(,
        {"name": "Shed", "tag": "Zone", "position": [6, 0, -5], "components": [
           {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
           {"type": "GenerateZoneController", "creationZoneTarget": "Shed", "creationZoneTextField": "Shed/Label",
            "neededResources": ["Wood"], "needs": [1]}],
         "children": [{"name": "Label", "components": [{"type": "Text"}]}]})";
    }
    Build();
    auto* wood = content->GetAsset<ArcadeIdleResources>("Wood");
    for (int i = 0; i < c.deliveries + 1; ++i)
      Player()->GetResource(engine->Instantiate("Log", glm::vec3(0)), wood);
    GenerateZoneController* zone = Consumer();
    ASSERT_EQ(zone->neededResourcesTexts.size(), zone->neededResources.size());
    // Each label lies on the floor in front of the zone, one unit apart.
    for (size_t i = 0; i < zone->neededResourcesTexts.size(); ++i) {
      const eng::Transform& t = zone->neededResourcesTexts[i]->transform();
      EXPECT_NEAR(t.LocalPosition().z, -float(i + 1), 1e-4);
      EXPECT_NEAR(t.LocalEulerAngles().x, 90, 1e-3);
      EXPECT_FALSE(zone->neededResourcesTexts[i]->faceCamera);
      EXPECT_EQ(zone->neededResourcesTexts[i]->fontSize, 6);
    }
    const std::string before = Label(zone->neededResourcesTexts.back());
    for (int i = 0; i < c.deliveries; ++i) Player()->RequestResource(zone);
    // Needs drop at once; labels wait for the landing.
    for (size_t i = 0; i < c.needs.size(); ++i) EXPECT_EQ(zone->neededResources[i].need, c.needs[i]) << i;
    EXPECT_EQ(Label(zone->neededResourcesTexts.back()), before);
    Seconds(0.5f);
    for (size_t i = 0; i < c.labels.size(); ++i)
      EXPECT_EQ(Label(zone->neededResourcesTexts[i]), c.labels[i]) << i;
    EXPECT_EQ(PanelManager::IsPanelActive<LevelCompletedPanel>(), c.completed);
    EXPECT_EQ(Player()->collectedResources.size(), 1u) << "one item per request";
    if (c.second) {
      Player()->RequestResource(Consumer("Shed"));
      Seconds(0.5f);
      EXPECT_TRUE(PanelManager::IsPanelActive<LevelCompletedPanel>()) << "completed with the second building";
    }
  }
}

// Content the mode could not play as written: reported once, and played safely.
TEST_F(ArcadeIdle, FaultyContentIsReportedAndPlayable) {
  // Production every 0.05 s, faster than an item scales in: never past capacity.
  controllerFields = R"(, "zoneFillSpeed": 360, "resourceCreationTime": 0.05, "resourceCollectTime": 0.2,
      "buildingTargets": ["Consumer"])";
  Build();
  eng::GameObject* items = engine->Find("Producer/Items");
  for (int f = 0; f < 120; ++f) {
    Frames(1);
    ASSERT_LE(items->ChildCount(), 4u) << "frame " << f;
  }
  EXPECT_EQ(Errors(), "");

  // A building target that is no consumer counts as needing nothing.
  controllerFields = R"(, "zoneFillSpeed": 360, "resourceCreationTime": 0.5, "resourceCollectTime": 0.2,
      "buildingTargets": ["Consumer", "Producer"])";
  consumerFields = R"(, "neededResources": ["Wood"], "needs": [1])";
  Build();
  EXPECT_EQ(Errors(),
            "ArcadeIdleGameController on GameController: building target Producer has no "
            "GenerateZoneController; it counts as needing nothing.\n");
  Player()->GetResource(engine->Instantiate("Log", glm::vec3(0)),
                        content->GetAsset<ArcadeIdleResources>("Wood"));
  Player()->RequestResource(Consumer());
  Seconds(0.5f);
  EXPECT_TRUE(PanelManager::IsPanelActive<LevelCompletedPanel>());

  // An item destroyed on its way still counts, and the building completes.
  controllerFields = IdleFixture::kTimings + R"(, "buildingTargets": ["Consumer"])";
  Build();
  Consumer()->PlaceNewItem({nullptr, content->GetAsset<ArcadeIdleResources>("Wood")});
  EXPECT_EQ(Consumer()->neededResourcesTexts[0]->text, "Wood 0");
  EXPECT_TRUE(PanelManager::IsPanelActive<LevelCompletedPanel>());

  // A label template that is the building itself is refused, not copied on and on.
  extraObjects = R"(,
      {"name": "Shed", "tag": "Zone", "components": [
         {"type": "Text"},
         {"type": "GenerateZoneController", "creationZoneTextField": "Shed", "neededResources": ["Wood", "Wood"],
          "needs": [1, 1]}]})";
  Build();
  Frames(10);
  EXPECT_EQ(Errors(),
            "GenerateZoneController on Shed: creationZoneTextField Shed holds a building; no need labels.\n");
  EXPECT_EQ(engine->Find("Shed")->ChildCount(), 0u);
  extraObjects = "";

  // An item template that is a producer itself: said once, and production stops.
  Write("content/g/templates/Seed.json", R"({"name": "Seed", "components": [{"type": "CollectZoneController",
      "resourceData": "Seeds", "createdResorucesParent": "."}]})");
  Write("content/g/assets/seeds.json", R"({"assets": [{"type": "ArcadeIdleResources", "name": "Seeds",
      "resourcePrefab": "Seed", "resourceString": "Seeds"}]})");
  producerFields = R"(, "totalCapacity": 4, "resourceData": "Seeds")";
  Build();
  Seconds(3);
  EXPECT_EQ(Errors(),
            "CollectZoneController on Producer: the item Seed is a producer itself; production stops.\n");
  EXPECT_EQ(engine->Find("Producer/Items")->ChildCount(), 0u);
  producerFields = R"(, "totalCapacity": 4)";

  // Needs listed unevenly: the missing count is 0, said once.
  controllerFields = IdleFixture::kTimings + R"(, "buildingTargets": ["Consumer"])";
  consumerFields = R"(, "neededResources": ["Wood", "Stone"], "needs": [2])";
  Build();
  EXPECT_EQ(
      Errors(),
      "GenerateZoneController on Consumer: neededResources and needs differ in length; a missing count is "
      "0.\n");
  ASSERT_EQ(Consumer()->neededResources.size(), 2u);
  EXPECT_EQ(Consumer()->neededResources[1].need, 0);
  EXPECT_EQ(Consumer()->neededResourcesTexts[1]->text, "Stone 0");
  consumerFields = R"(, "neededResources": ["Wood"], "needs": [1])";

  // Counts far beyond any play: no overflow, no huge reservation up front.
  playerFields = R"(, "maxResourceCapacity": 1e30)";
  producerFields = R"(, "totalCapacity": 2147483647)";
  consumerFields = R"(, "neededResources": ["Wood"], "needs": [2147483647])";
  Build();
  EXPECT_EQ(Player()->Capacity(), INT_MAX);
  EXPECT_EQ(Errors(), "");
  Seconds(2);
  EXPECT_EQ(Producer()->createdResources.size(), 2u);
  playerFields = R"(, "maxResourceCapacity": 3)";
  producerFields = R"(, "totalCapacity": 4)";
  consumerFields = R"(, "neededResources": ["Wood"], "needs": [1])";

  // A ring speed of 0 would never run down: it empties at once.
  controllerFields = R"(, "zoneFillSpeed": 0, "resourceCreationTime": 0.5, "resourceCollectTime": 0.2,
      "buildingTargets": ["Consumer"])";
  Build();
  EXPECT_EQ(
      Errors(),
      "ArcadeIdleGameController on GameController: zoneFillSpeed is not above 0; zone rings run down at "
      "once.\n");
  Seconds(2);
  EnterProducer();
  Seconds(0.1f);
  EXPECT_EQ(Producer()->Ring(), 0);
  EXPECT_TRUE(Producer()->BehaviourRunning());
  EXPECT_EQ(Player()->collectedResources.size(), 1u);
}

// The character walks only while the gameplay screen is shown, by its idle joystick.
TEST_F(ArcadeIdle, WalksByTheJoystickWhileTheGameplayScreenIsShown) {
  Build();
  auto* gameplay = PanelManager::GetPanel<GamePlayPanel>();
  ASSERT_NE(gameplay, nullptr);
  EXPECT_TRUE(gameplay->idleJoystick->gameObject()->ActiveSelf()) << "shown for the idle player";
  EXPECT_EQ(Player()->joystick.get(), gameplay->idleJoystick.get());
  eng::Rigidbody* rb = Player()->rb.get();
  ASSERT_NE(rb, nullptr);
  EXPECT_TRUE(eng::HasAny(rb->constraints, eng::RigidbodyConstraints::FreezePositionY));
  EXPECT_TRUE(eng::HasAny(rb->constraints, eng::RigidbodyConstraints::FreezeRotation));
  eng::Animator* anim = Player()->anim.get();
  const glm::vec2 centre = *eng::UiSystem::ScreenCentreOf(gameplay->idleJoystick->gameObject());
  eng::Transform& body = engine->Find("Player")->GetTransform();

  // Held to the right: speed 6 along +x, facing +x, running.
  engine->GetInput().QueuePointerDown(centre);
  Frames(1);
  engine->GetInput().QueuePointerMove(centre + glm::vec2(400, 0));
  Frames(6);
  EXPECT_NEAR(rb->velocity.x, 6, 1e-4);
  EXPECT_NEAR(rb->velocity.z, 0, 1e-4);
  EXPECT_GT(body.Position().x, 0.1f);
  EXPECT_NEAR(glm::dot(body.Forward(), glm::vec3(1, 0, 0)), 1, 1e-4);
  EXPECT_NEAR(body.Up().y, 1, 1e-4);
  EXPECT_TRUE(anim->GetBool("Run"));
  EXPECT_FALSE(anim->GetBool("Hold"));

  // Another screen: stopped, not running, no joystick.
  PanelManager::ShowPanel<StartPanel>(false, true);
  Frames(3);
  EXPECT_EQ(rb->velocity, glm::vec3(0));
  EXPECT_FALSE(anim->GetBool("Run"));
  EXPECT_FALSE(Player()->joystick);
  const glm::vec3 stopped = body.Position();
  Frames(10);
  EXPECT_EQ(body.Position(), stopped);

  // Back: walks again; let go: stands still.
  PanelManager::ShowPanel<GamePlayPanel>(false, true);
  engine->GetInput().QueuePointerDown(centre);
  Frames(1);
  engine->GetInput().QueuePointerMove(centre + glm::vec2(0, 400));
  Frames(6);
  EXPECT_NEAR(std::abs(rb->velocity.z), 6, 1e-4);
  engine->GetInput().QueuePointerUp(centre + glm::vec2(0, 400));
  Frames(3);
  EXPECT_EQ(rb->velocity, glm::vec3(0));
  EXPECT_FALSE(anim->GetBool("Run"));
}

}  // namespace
}  // namespace game::test
