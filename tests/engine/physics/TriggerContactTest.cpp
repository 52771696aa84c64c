#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace eng::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using TriggerContact = PhysicsFixture;

struct Silent : Component {
  ENG_TYPE(Silent)
  void Update() override {}
};
struct ExitOnly : Component {
  ENG_TYPE(ExitOnly)
  void OnTriggerExit(Collider*) override {}
};
struct FromExitOnly : ExitOnly {};
// Read from the type: the dispatch skips components with no contact code.
static_assert(!Component::HearsContacts<Silent>());
static_assert(Component::HearsContacts<ExitOnly>());
static_assert(Component::HearsContacts<FromExitOnly>());
// Each call only reaches the components with code for it; a collider's own
// empty hooks are none.
static_assert(Component::ContactCallsOf<FromExitOnly>() == Component::kExitCall);
static_assert(Component::ContactCallsOf<ContactLog>() ==
              (Component::kEnterCall | Component::kStayCall | Component::kExitCall));
static_assert(!Component::HearsContacts<BoxCollider>());

TEST_F(TriggerContact, BoxPassingThroughBoxBeginsLastsAndEndsOnBothSides) {
  GameObject* gate = Box("Gate", {0, 0, 0});
  GameObject* car = Box("Car", {0, 0, -3}, glm::vec3(1), false);  // a solid box meets a trigger
  Listen(gate);
  Listen(car);
  std::vector<std::string> byStep;
  for (float z = -3; z <= 3; z += 0.5f) {
    car->GetTransform().SetPosition({0, 0, z});
    log.clear();
    Step();
    std::string line = std::to_string(z).substr(0, 4) + ":";
    for (auto& l : log) line += " " + l;
    byStep.push_back(line);
  }
  // Faces touch at z = -1 and z = 1: touching counts.
  EXPECT_THAT(byStep, ElementsAre("-3.0:", "-2.5:", "-2.0:", "-1.5:", "-1.0: Gate:Enter:Car Car:Enter:Gate",
                                  "-0.5: Gate:Stay:Car Car:Stay:Gate", "0.00: Gate:Stay:Car Car:Stay:Gate",
                                  "0.50: Gate:Stay:Car Car:Stay:Gate", "1.00: Gate:Stay:Car Car:Stay:Gate",
                                  "1.50: Gate:Exit:Car Car:Exit:Gate", "2.00:", "2.50:", "3.00:"));
}

struct Volume {
  bool sphere = false;
  glm::vec3 position{0};
  glm::vec3 euler{0};
  glm::vec3 size{1};
  float radius = 0.5f;
  glm::vec3 scale{1};
  glm::vec3 center{0};
};
struct OverlapCase {
  const char* name;
  Volume a, b;
  bool touch;
};

TEST(TriggerShapes, ContactsFollowTheExactShapes) {
  const OverlapCase cases[] = {
      {"boxes sharing a face", {}, {.position = {0, 0, 1}}, true},
      {"boxes a hair apart", {}, {.position = {0, 0, 1.001f}}, false},
      {"sphere resting on a box face", {}, {.sphere = true, .position = {0, 0, 1}}, true},
      {"sphere by a box corner, inside its bounds", {}, {.sphere = true, .position = {0.9f, 0.9f, 0}}, false},
      {"sphere cutting a box corner", {}, {.sphere = true, .position = {0.8f, 0.8f, 0}}, true},
      {"turned box clears a corner its bounds overlap",
       {.euler = {0, 45, 0}},
       {.position = {0.55f, 0, 0.55f}, .size = glm::vec3(0.2f)},
       false},
      {"turned box reaches in",
       {.euler = {0, 45, 0}},
       {.position = {0.35f, 0, 0.35f}, .size = glm::vec3(0.2f)},
       true},
      // An upright edge of one against a level edge of the other, the pair turned
      // 30 degrees so no world axis (the bounds) nor face parts them: only the
      // edges' cross axis can.
      {"turned boxes edge across edge",
       {.euler = {0, 75, 0}},
       {.position = {1.38f * 0.5f, 0, 1.38f * 0.8660254f}, .euler = {45, 30, 0}},
       true},
      {"turned boxes parted only across their edges",
       {.euler = {0, 75, 0}},
       {.position = {1.45f * 0.5f, 0, 1.45f * 0.8660254f}, .euler = {45, 30, 0}},
       false},
      {"object scale stretches its box", {.scale = {4, 1, 1}}, {.position = {1.9f, 0, 0}}, true},
      {"center moves the box", {.center = {0, 0, 2}}, {.position = {0, 0, 2.9f}}, true},
      {"center moves the box away", {.center = {0, 0, -2}}, {.position = {0, 0, 0.9f}}, false},
      {"two spheres just apart", {.sphere = true}, {.sphere = true, .position = {1.01f, 0, 0}}, false},
      {"sphere radius follows the largest scale",
       {.sphere = true, .scale = {1, 3, 1}},
       {.sphere = true, .position = {0, 1.9f, 0}},
       true},
  };
  for (const OverlapCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    Engine engine;
    PhysicsWorld physics(engine);
    auto make = [&](const char* name, const Volume& v) {
      GameObject* go = engine.CreateObject(name);
      go->GetTransform().SetPosition(v.position);
      go->GetTransform().SetEulerAngles(v.euler);
      go->GetTransform().SetLocalScale(v.scale);
      Collider* col;
      if (v.sphere) {
        auto* s = go->AddComponent<SphereCollider>();
        s->radius = v.radius;
        col = s;
      } else {
        auto* b = go->AddComponent<BoxCollider>();
        b->size = v.size;
        col = b;
      }
      col->center = v.center;
      col->isTrigger = true;
      go->AddComponent<ContactLog>(&log);
      return col;
    };
    Collider* a = make("A", c.a);
    Collider* b = make("B", c.b);
    engine.Step(kStep);
    EXPECT_EQ(!log.empty(), c.touch);
    EXPECT_EQ(PhysicsWorld::Overlaps(a->WorldShape(), b->WorldShape()), c.touch);
  }
}

// The world keeps each collider's turned volume between steps: an edit to a
// collider already in it (its fields, or its object's turn or scale) must
// still be seen at the next step.
TEST(TriggerShapes, EditsToACollidersVolumeAreSeenAtTheNextStep) {
  struct EditCase {
    const char* name;
    Volume probe;
    std::function<void(Collider&)> edit;
    bool touchBefore;
  };
  const Volume bar{.position = {0, 0, 1.9f}, .size = {3, 1, 1}};  // across the track, short of the gate
  const EditCase cases[] = {
      {"box grows", bar, [](Collider& c) { static_cast<BoxCollider&>(c).size.z = 3; }, false},
      {"center shifts", bar,
       [](Collider& c) {
         c.center = {0, 0, -1};
       },
       false},
      {"object turns", bar,
       [](Collider& c) {
         c.transform().SetEulerAngles({0, 90, 0});
       },
       false},
      {"object stretches", bar,
       [](Collider& c) {
         c.transform().SetLocalScale({1, 1, 3});
       },
       false},
      // Edited in the step its object travels: the move alone must not keep the old volume.
      {"box grows as it travels", bar,
       [](Collider& c) {
         c.transform().SetPosition({0, 0, 2});
         static_cast<BoxCollider&>(c).size.z = 3;
       },
       false},
      {"center shifts as it travels", bar,
       [](Collider& c) {
         c.transform().SetPosition({0, 0, 2});
         c.center = {0, 0, -1.1f};
       },
       false},
      {"sphere shrinks as it travels",
       {.sphere = true, .position = {0, 0, 1}, .radius = 0.6f},
       [](Collider& c) {
         c.transform().SetPosition({0, 0, 0.95f});
         static_cast<SphereCollider&>(c).radius = 0.4f;
       },
       true},
      {"sphere shrinks",
       {.sphere = true, .position = {0, 0, 1}, .radius = 0.6f},
       [](Collider& c) { static_cast<SphereCollider&>(c).radius = 0.4f; },
       true},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    PhysicsWorld physics(engine);
    auto* gate = engine.CreateObject("Gate")->AddComponent<BoxCollider>();
    gate->isTrigger = true;
    GameObject* go = engine.CreateObject("Probe");
    go->GetTransform().SetPosition(c.probe.position);
    Collider* probe;
    if (c.probe.sphere) {
      auto* s = go->AddComponent<SphereCollider>();
      s->radius = c.probe.radius;
      probe = s;
    } else {
      auto* b = go->AddComponent<BoxCollider>();
      b->size = c.probe.size;
      probe = b;
    }
    engine.Step(kStep);
    EXPECT_EQ(physics.ContactCount(), c.touchBefore ? 1u : 0u);
    c.edit(*probe);
    engine.Step(kStep);
    EXPECT_EQ(physics.ContactCount(), c.touchBefore ? 0u : 1u);
  }
}

// Colliders at rest keep their volumes between steps; what moves or switches
// them without touching the collider itself must still be seen.
TEST(TriggerShapes, RestingCollidersSeeChangesFromUpTheChain) {
  struct Rig {
    GameObject *root, *arm, *hand, *target, *post;
    BoxCollider* handBox;
    Rigidbody* body;
  };
  struct ChainCase {
    const char* name;
    bool solid;  // both colliders solid and overlapping from the start
    std::function<void(Rig&)> edit;
    bool pushed = false;  // a free body must then push the hand out (else the pair must touch)
  };
  const ChainCase cases[] = {
      {"root moves", false,
       [](Rig& r) {
         r.root->GetTransform().SetLocalPosition({-4, 0, 4});
       }},
      {"arm turns", false,
       [](Rig& r) {
         r.arm->GetTransform().SetLocalEulerAngles({0, -90, 0});
       }},
      {"root stretches", false,
       [](Rig& r) {
         r.root->GetTransform().SetLocalScale({0.1f, 1, 5});
       }},
      {"hand gets a new parent", false, [](Rig& r) { r.hand->SetParent(r.post, false); }},
      {"solid turns trigger", true, [](Rig& r) { r.handBox->isTrigger = true; }},
      {"kinematic body set free", true, [](Rig& r) { r.body->isKinematic = false; }, true},
      {"free body added under the kinematic one", true, [](Rig& r) { r.arm->AddComponent<Rigidbody>(); },
       true},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    PhysicsWorld physics(engine);
    physics.gravity = glm::vec3(0);
    Rig r{};
    r.root = engine.CreateObject("Root");
    r.body = r.root->AddComponent<Rigidbody>();
    r.body->isKinematic = true;
    r.arm = engine.CreateObject("Arm", r.root);
    r.arm->GetTransform().SetLocalPosition({0, 0, 1});
    r.hand = engine.CreateObject("Hand", r.arm);
    r.hand->GetTransform().SetLocalPosition({4, 0, 0});  // at (4, 0, 1)
    r.handBox = r.hand->AddComponent<BoxCollider>();
    r.post = engine.CreateObject("Post");
    r.post->GetTransform().SetLocalPosition({-4, 0, 5});
    r.target = engine.CreateObject("Target");
    r.target->GetTransform().SetLocalPosition(c.solid ? glm::vec3(4, 0, 1.5f) : glm::vec3(0, 0, 5));
    r.target->AddComponent<BoxCollider>()->isTrigger = !c.solid;
    for (int i = 0; i < 3; ++i) engine.Step(kStep);
    ASSERT_EQ(physics.ContactCount(), 0u);
    ASSERT_EQ(r.root->GetTransform().Position(), glm::vec3(0));
    c.edit(r);
    engine.Step(kStep);
    if (c.pushed)
      EXPECT_LT(r.hand->GetTransform().Position().z, 1);  // its body pushed it out of the target
    else
      EXPECT_EQ(physics.ContactCount(), 1u);
  }
}

TEST_F(TriggerContact, EveryEnabledComponentOfBothObjectsHears) {
  GameObject* a = Box("A", {0, 0, 0});
  GameObject* b = Box("B", {0, 0, 0.5f});
  Listen(a);
  Listen(a)->SetEnabled(false);
  Listen(b);
  Listen(b);
  Step();
  EXPECT_THAT(log, ElementsAre("A:Enter:B", "B:Enter:A", "B:Enter:A"));
}

// Contacts nobody hears are passed over; one who starts listening, between
// steps or from a handler earlier in the same dispatch, hears them at once.
TEST_F(TriggerContact, ListenerAddedToAQuietPairHearsItsNextCall) {
  GameObject* car = Box("Car", {0, 0, 0});
  Box("Gate", {0, 0, 0.5f});
  GameObject* coin = Box("Coin", {10, 0, 0});
  GameObject* magnet = Box("Magnet", {10, 0, 0.5f});
  GameObject* rock = Box("Rock", {20, 0, 0});
  Box("Ramp", {20, 0, 0.5f});
  Step(2);  // all three pairs in contact, nobody listening
  Listen(rock);
  Step();
  EXPECT_THAT(log, ElementsAre("Rock:Stay:Ramp"));
  log.clear();
  Listen(car)->onExit = [&](Collider*) { Listen(coin); };
  car->GetTransform().SetPosition({0, 0, 5});
  magnet->GetTransform().SetPosition({10, 0, 5});
  Step();
  EXPECT_THAT(log, ElementsAre("Car:Exit:Gate", "Coin:Exit:Magnet", "Rock:Stay:Ramp"));
}

TEST_F(TriggerContact, ChildColliderOfARigidBodyAlsoReachesTheBodysObject) {
  GameObject* car = engine.CreateObject("Car");
  car->AddComponent<Rigidbody>()->useGravity = false;
  Listen(car);
  GameObject* bumper = Box("Bumper", {0, 0, 0}, glm::vec3(1), true, car);
  Listen(bumper);
  GameObject* coin = Box("Coin", {0, 0, 0.5f});
  Step();
  EXPECT_THAT(log, ElementsAre("Bumper:Enter:Coin", "Car:Enter:Coin"));
  EXPECT_EQ(bumper->GetComponent<BoxCollider>()->attachedRigidbody(), car->GetComponent<Rigidbody>());
  (void)coin;
}

TEST_F(TriggerContact, PairsThatNeverTouch) {
  // Two colliders on one object.
  GameObject* twin = Box("Twin", {0, 0, 0});
  twin->AddComponent<SphereCollider>()->isTrigger = true;
  Listen(twin);
  // Two colliders under one rigid body.
  GameObject* body = engine.CreateObject("Body");
  body->GetTransform().SetPosition({10, 0, 0});
  body->AddComponent<Rigidbody>()->isKinematic = true;
  Listen(Box("Front", {10, 0, 0.3f}, glm::vec3(1), true, body));
  Listen(Box("Back", {10, 0, -0.3f}, glm::vec3(1), true, body));
  // Two solids with no body to push.
  Listen(Box("WallA", {20, 0, 0}, glm::vec3(1), false));
  Listen(Box("WallB", {20, 0, 0.5f}, glm::vec3(1), false));
  Step(3);
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(TriggerContact, EndsSilentlyWhenASideGoesAway) {
  struct Way {
    const char* name;
    std::function<void(GameObject*)> act;
  };
  const Way ways[] = {
      {"collider switched off", [](GameObject* g) { g->GetComponent<BoxCollider>()->SetEnabled(false); }},
      {"object deactivated", [](GameObject* g) { g->SetActive(false); }},
      {"parent deactivated", [](GameObject* g) { g->Parent()->SetActive(false); }},
      {"object destroyed", [this](GameObject* g) { engine.Destroy(g); }},
      {"parent destroyed", [this](GameObject* g) { engine.Destroy(g->Parent()); }},
      {"collider destroyed", [this](GameObject* g) { engine.Destroy(g->GetComponent<BoxCollider>()); }},
  };
  float x = 0;
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    x += 10;
    GameObject* stay = Box(std::string("Stay") + w.name, {x, 0, 0});
    GameObject* holder = engine.CreateObject("Holder");
    GameObject* leave = Box("Leave", {x, 0, 0.5f}, glm::vec3(1), true, holder);
    Listen(stay);
    Listen(leave);
    Step();
    ASSERT_EQ(log.size(), 2u);
    log.clear();
    w.act(leave);
    Step(2);
    EXPECT_THAT(log, IsEmpty());
  }
  EXPECT_EQ(physics.ContactCount(), 0u);
}

TEST_F(TriggerContact, PairSwitchedOffOnBothSidesLeavesNoContact) {
  // Nobody listens: no call in the step that could make the world look again.
  BoxCollider* a = Box("A", {0, 0, 0})->GetComponent<BoxCollider>();
  BoxCollider* b = Box("B", {0, 0, 0.5f})->GetComponent<BoxCollider>();
  Step(2);
  ASSERT_EQ(physics.ContactCount(), 1u);
  a->SetEnabled(false);
  b->SetEnabled(false);
  Step(2);
  EXPECT_EQ(physics.ContactCount(), 0u);
  a->SetEnabled(true);
  b->SetEnabled(true);
  Step();
  EXPECT_EQ(physics.ContactCount(), 1u);
}

TEST_F(TriggerContact, ColliderSwitchedBackOnBeginsAgain) {
  GameObject* a = Box("A", {0, 0, 0});
  Box("B", {0, 0, 0.5f});
  Listen(a);
  Step();
  a->GetComponent<BoxCollider>()->SetEnabled(false);
  Step();
  a->GetComponent<BoxCollider>()->SetEnabled(true);
  Step(2);
  EXPECT_THAT(log, ElementsAre("A:Enter:B", "A:Enter:B", "A:Stay:B"));
}

TEST_F(TriggerContact, HandlerDestroyingTheOtherStopsItsCalls) {
  GameObject* car = Box("Car", {0, 0, 0});
  GameObject* coin = Box("Coin", {0, 0, 0.5f});
  GameObject* gem = Box("Gem", {0, 0, -0.6f});
  Listen(coin);
  Listen(gem);
  ContactLog* carLog = Listen(car);
  carLog->onEnter = [&](Collider* other) { engine.Destroy(other->gameObject()); };
  Step();
  EXPECT_EQ(physics.ContactCount(), 0u);  // the contacts it ended are gone at once
  Step(2);
  // Each pickup is gone before it could hear its own half of the contact, and
  // nobody hears an end.
  EXPECT_THAT(log, ElementsAre("Car:Enter:Coin", "Car:Enter:Gem"));
  EXPECT_EQ(engine.Find("Coin"), nullptr);
  EXPECT_EQ(physics.ContactCount(), 0u);
}

TEST_F(TriggerContact, HandlerDestroyingItsOwnObjectEndsItsOtherContacts) {
  GameObject* car = Box("Car", {0, 0, 0});
  Listen(Box("Wall", {0, 0, 0.5f}));
  Listen(Box("Coin", {0, 0, -0.6f}));
  ContactLog* carLog = Listen(car);
  carLog->onEnter = [&](Collider*) { engine.Destroy(car); };
  Step(2);
  EXPECT_THAT(log, ElementsAre("Car:Enter:Wall"));
}

TEST_F(TriggerContact, PickupTouchedByTwoCollidersInOneStepIsCollectedOnce) {
  GameObject* pickup = Box("Pickup", {0, 0, 0});
  pickup->SetTag("Collectable");
  int collected = 0;
  for (const char* name : {"Left", "Right"}) {
    ContactLog* l = Listen(Box(name, {0, 0, 0.2f}, glm::vec3(1), false));
    l->onEnter = [&collected](Collider* other) {
      if (!other->gameObject()->CompareTag("Collectable")) return;
      ++collected;
      other->SetEnabled(false);  // what the pickup does when collected
    };
  }
  Step(3);
  EXPECT_EQ(collected, 1);
  EXPECT_EQ(log.size(), 1u);
}

// The contacts a handler ends are dropped at once; those it leaves alone must
// last into the next step as they were, not end or begin again.
TEST_F(TriggerContact, ContactsAHandlerLeavesAloneLastIntoTheNextStep) {
  GameObject* a = Box("A", {0, 0, 0});
  GameObject* b = Box("B", {0, 0, 0.3f});
  Listen(Box("C", {0, 0, -0.3f}));
  Listen(a);
  Listen(b)->onEnter = [b](Collider*) { b->GetComponent<BoxCollider>()->SetEnabled(false); };
  Step();
  EXPECT_THAT(log, ElementsAre("A:Enter:B", "B:Enter:A", "A:Enter:C", "C:Enter:A"));
  log.clear();
  Step(2);
  EXPECT_THAT(log, ElementsAre("A:Stay:C", "C:Stay:A", "A:Stay:C", "C:Stay:A"));
}

TEST_F(TriggerContact, HandlerMayMoveThingsAndAddCollidersMidDispatch) {
  GameObject* car = Box("Car", {0, 0, 0});
  GameObject* gate = Box("Gate", {0, 0, 0.5f});
  Listen(gate);
  ContactLog* carLog = Listen(car);
  carLog->onEnter = [&](Collider* other) {
    if (other->gameObject() != gate) return;
    gate->GetTransform().SetPosition({0, 0, 50});  // knocked away: still hears this contact
    Listen(Box("Spawned", {0, 0, -0.5f}));         // joins at the next step
  };
  Step(2);
  EXPECT_THAT(log, ElementsAre("Car:Enter:Gate", "Gate:Enter:Car", "Car:Exit:Gate", "Gate:Exit:Car",
                               "Car:Enter:Spawned", "Spawned:Enter:Car"));
}

TEST_F(TriggerContact, EndsComeBeforeBeginsInOneStep) {
  // Leaving one band and entering the next in the same step: the car must end up
  // with the new band's speed, whichever band is older.
  Listen(Box("FastBand", {0, 0, 10}));
  Listen(Box("SlowBand", {0, 0, 0}));
  GameObject* car = Box("Car", {0, 0, 0}, glm::vec3(1), false);
  Step();
  log.clear();
  car->GetTransform().SetPosition({0, 0, 10});
  Step();
  EXPECT_THAT(log, ElementsAre("SlowBand:Exit:Car", "FastBand:Enter:Car"));
}

TEST_F(TriggerContact, CollidersPiledInOnePlaceAreCappedWithOneLine) {
  // 800 pickups on one spot meet in 319,600 pairs; 20,000 would run out of memory.
  for (int i = 0; i < 800; ++i) Box("Pickup", {0, 0, 0});
  Log::SetEcho(false);
  Log::Clear();
  Step(3);
  ASSERT_EQ(Log::ErrorCount(), 1);
  EXPECT_THAT(Log::Lines().back().text, ::testing::HasSubstr("pairs of colliders overlap"));
  EXPECT_GT(physics.ContactCount(), 200000u);
  EXPECT_LT(physics.ContactCount(), 319600u);
}

// Pairs left out of a crowded step say nothing about the next one: once the
// crowd thins, the ones that never moved must still be found.
TEST_F(TriggerContact, CrowdThinnedAfterTheCapFindsThePairsThatStayed) {
  std::vector<GameObject*> balls;
  for (int i = 0; i < 800; ++i) balls.push_back(Ball("Pickup", {0, 0, 0}));
  Log::SetEcho(false);
  Step();
  ASSERT_LT(physics.ContactCount(), 319600u);
  for (int i = 0; i < 800; i += 2) balls[i]->GetTransform().SetPosition({100.0f + 10.0f * float(i), 0, 0});
  Step(2);
  EXPECT_EQ(physics.ContactCount(), 400u * 399u / 2);
}

// Resting pairs whose bounds meet keep what their shapes said: a turned box on
// a ball lasts, a ball by a box's corner never begins, until one of them moves.
TEST_F(TriggerContact, RestingPairsKeepTheirStateUntilOneMoves) {
  GameObject* post = Box("Post", {0, 0, 0});
  post->GetTransform().SetEulerAngles({0, 45, 0});
  Listen(post);
  Listen(Ball("Touching", {0, 0, 1.1f}));  // 0.71 from the post's edge to its centre
  GameObject* near =
      Listen(Ball("Near", {0.9f, 0, -0.9f}))->gameObject();  // bounds meet, the face is 0.77 away
  Step();
  EXPECT_THAT(log, ElementsAre("Post:Enter:Touching", "Touching:Enter:Post"));
  log.clear();
  Step(2);
  EXPECT_THAT(log, ElementsAre("Post:Stay:Touching", "Touching:Stay:Post", "Post:Stay:Touching",
                               "Touching:Stay:Post"));
  log.clear();
  near->GetTransform().SetPosition({0.6f, 0, -0.6f});
  Step();
  EXPECT_THAT(log,
              ElementsAre("Post:Enter:Near", "Near:Enter:Post", "Post:Stay:Touching", "Touching:Stay:Post"));
  log.clear();
  post->GetTransform().SetEulerAngles({0, 0, 0});  // its face now 0.6 from the first ball
  Step();
  EXPECT_THAT(log,
              ElementsAre("Post:Exit:Touching", "Touching:Exit:Post", "Post:Stay:Near", "Near:Stay:Post"));
}

TEST(PhysicsWorldSetup, WorldMadeAfterCollidersAdoptsThem) {
  std::vector<std::string> log;
  Engine engine;
  GameObject* a = engine.CreateObject("A");
  a->AddComponent<BoxCollider>()->isTrigger = true;
  a->AddComponent<ContactLog>(&log);
  engine.CreateObject("B")->AddComponent<BoxCollider>();
  PhysicsWorld late(engine);
  EXPECT_EQ(PhysicsWorld::Current(), &late);
  engine.Step(kStep);
  EXPECT_THAT(log, ElementsAre("A:Enter:B"));
}

}  // namespace
}  // namespace eng::test
