// Copies of live scene objects (Engine::Instantiate of an object): what is
// copied, where references point, and the life cycle of the copy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/EngineTypes.h"
#include "engine/data/JsonWriteVisitor.h"
#include "engine/data/OperationVisitor.h"
#include "engine/ui/Button.h"
#include "engine/world/Material.h"
#include "engine/world/MeshRenderer.h"

namespace eng {

enum class Mood { Calm, Wild };
template <>
struct EnumTraits<Mood> {
  // The names stand in the order of the enumerators, so position 0 is Calm and position 1 is Wild.
  static constexpr std::string_view names[] = {"Calm", "Wild"};
};

namespace {

using ::testing::HasSubstr;

// Every kind of field, and its own life-cycle counts (not fields: a copy
// starts them at zero).
class Rig : public Component {
 public:
  ENG_TYPE(Rig)
  void VisitFields(FieldVisitor& v) override {
    // JsonWriteVisitor dumps a Rig through this same list, so a member left out here would also go
    // unchecked in LeavesTheOriginalAsItWas.
    v.Field("speed", speed);
    v.Field("count", count);
    v.Field("mood", mood);
    v.Field("label", label);
    v.Field("tint", tint);
    v.Field("offsets", offsets);
    v.Field("spawn", spawn);
    v.Field("material", material);
    v.Field("target", target);
    v.Field("partner", partner);
    v.Field("list", list);
  }
  void VisitOperations(OperationVisitor& v) override {
    // The operation captures its own component, so pings tells exactly which Rig a button call has
    // reached.
    v.Operation("Ping", [this] { ++pings; });
  }
  void Awake() override { ++awakes; }
  void OnEnable() override { ++enables; }
  void Start() override { ++starts; }

  float speed = 0;
  int count = 0;
  Mood mood = Mood::Calm;
  std::string label;
  glm::vec4 tint{1};
  std::vector<glm::vec3> offsets;
  TemplateRef spawn;
  Ref<Material> material;
  Ref<GameObject> target;
  Ref<Rig> partner;
  std::vector<Ref<GameObject>> list;
  int awakes = 0, enables = 0, starts = 0, pings = 0;
};

// Not a content type: the copy cannot make it.
class Unlisted : public Component {
 public:
  ENG_TYPE(Unlisted)
};

// Copies what its field names when it is created.
struct Spawner : Component {
  ENG_TYPE(Spawner)
  void VisitFields(FieldVisitor& v) override { v.Field("from", from); }
  // An empty from makes nothing. That matters for the host object itself, whose from is assigned
  // only after AddComponent has returned.
  void Awake() override {
    if (from) made = GetEngine().Instantiate(*from, {0, 0, 30}, glm::quat(1, 0, 0, 0));
  }
  Ref<GameObject> from;
  // Not visited as a field, so in a copied Spawner this can be set only by that copy's own Awake.
  GameObject* made = nullptr;
};

bool Near(glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 1e-4f; }
// A quaternion and its negative are the same rotation, hence the absolute value. For unit
// quaternions the dot product is the cosine of half the angle between them, so the limit of 1 -
// 1e-5 lets through about half a degree.
bool Near(glm::quat a, glm::quat b) { return std::abs(glm::dot(a, b)) > 1 - 1e-5f; }

struct LiveCopy : ::testing::Test {
  TypeRegistry registry;
  Content content{registry};
  Material paint;  // outlives the engine's objects
  // Members are destroyed in reverse order, so the engine goes first, while the paint, the content
  // and the registry that it works with still exist.
  Engine engine;
  GameObject* outside = nullptr;
  // "Canister": Rig + MeshRenderer (its own red copy of paint) + Button;
  // children "Cap" (Rig switched off), a second "Cap", "Spare" (inactive,
  // with child "Deep").
  GameObject* original = nullptr;

  LiveCopy() {
    Log::SetEcho(false);
    // The log is shared by the whole process. Lines left by an earlier test would upset the checks
    // that expect an error count of exactly 0 or 1.
    Log::Clear();
    RegisterEngineTypes(registry);
    registry.RegisterComponent<Rig>();
    engine.SetSceneSource(&content);
    paint.SetName("Paint");

    outside = engine.CreateObject("Outside");
    outside->AddComponent<Rig>();
    original = engine.CreateObject("Canister");
    original->SetTag("Pickup");
    Transform& t = original->GetTransform();
    t.SetPosition({5, 0, 0});
    t.SetEulerAngles({0, 90, 0});
    // Instantiate is given a position and a rotation but no scale, so the 2 in the copy has to
    // come from the original.
    t.SetLocalScale(glm::vec3(2));
    GameObject* capA = engine.CreateObject("Cap", original);
    capA->GetTransform().SetLocalPosition({0, 1, 0});
    capA->GetTransform().SetLocalEulerAngles({0, 0, 30});
    // Both children answer to the path "Canister/Cap", so a copier that found its targets by path
    // could not tell them apart.
    GameObject* capB = engine.CreateObject("Cap", original);
    capB->GetTransform().SetLocalPosition({0, 2, 0});
    GameObject* spare = engine.CreateObject("Spare", original);
    engine.CreateObject("Deep", spare)->AddComponent<Rig>();
    spare->AddComponent<Rig>();
    // Deep's own flag stays on, so it is inactive only through its parent. The copy has to keep
    // that difference.
    spare->SetActive(false);

    auto* rig = original->AddComponent<Rig>();
    rig->speed = 2.5f;
    rig->count = 3;
    rig->mood = Mood::Wild;
    rig->label = "nitro";
    rig->tint = {1, 0, 0, 0.5f};
    rig->offsets = {{1, 2, 3}, {4, 5, 6}};
    rig->spawn = {"Spoiler"};
    rig->material = &paint;
    rig->target = capB;  // the second of two siblings of one name
    auto* capRig = capA->AddComponent<Rig>();
    capRig->SetEnabled(false);
    capRig->target = outside;
    capRig->partner = rig;  // up to the copied root
    // Closes a loop between the root's Rig and its child's. Whichever of the two is visited first,
    // its partner still lies ahead, so references cannot all be settled in one pass that looks
    // only at what is already copied.
    rig->partner = capRig;
    rig->list = {capA, outside, nullptr, original};

    auto* mesh = original->AddComponent<MeshRenderer>();
    mesh->materials = {&paint};
    // Colours the renderer's own instance and leaves the shared paint white, so a red material in
    // the copy must come from this instance and not from paint.
    mesh->GetMaterialInstance(0)->color = {1, 0, 0, 1};

    auto* button = original->AddComponent<Button>();
    button->calls = {"Canister/Cap: Rig.Ping", "Outside: Rig.Ping"};
    // The bound functions hold the original's Rigs. If a copy took them over unchanged, a click on
    // it would count on the original's cap, which the button case checks is still at 0.
    button->BindCalls(
        {{RefBase(capRig), [capRig] { ++capRig->pings; }},
         {RefBase(outside->GetComponent<Rig>()), [o = outside] { ++o->GetComponent<Rig>()->pings; }}});
    engine.Step(1.0f / 60);
  }
  ~LiveCopy() override { Log::SetEcho(true); }

  // Gives null both for a null object and for one without a Rig, so lookups can be chained and
  // checked once.
  static Rig* RigOf(GameObject* go) { return go ? go->GetComponent<Rig>() : nullptr; }
  // Taken before and after a refused copy, to show that no half-made objects stay behind.
  size_t ObjectCount() const {
    size_t n = 0;
    engine.ForEachObject([&](GameObject&) { ++n; });
    return n;
  }
};

TEST_F(LiveCopy, CopiesObjectsComponentsAndFieldsWithReferencesIntoTheCopy) {
  // glm::quat takes w first, so (1, 0, 0, 0) is no rotation.
  GameObject* copy = engine.Instantiate(*original, {0, 0, 10}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr) << (Log::Lines().empty() ? "" : Log::Lines().back().text);
  Rig* rig = RigOf(copy);
  ASSERT_NE(rig, nullptr);
  GameObject* capA = copy->GetChild(0);
  GameObject* capB = copy->GetChild(1);
  GameObject* spare = copy->GetChild(2);
  ASSERT_TRUE(capA && capB && spare);
  Rig* capRig = RigOf(capA);
  Rig* outsideRig = RigOf(outside);
  auto* mesh = copy->GetComponent<MeshRenderer>();
  auto* button = copy->GetComponent<Button>();

  struct Case {
    const char* what;
    std::function<bool()> holds;
  };
  // The lambdas capture the pointers above by reference and run in the loop below, in this order.
  // A case that fails does not keep the later ones from running.
  const Case cases[] = {
      {"name, tag, scale",
       [&] {
         // World position and rotation are left out here: they come from the call, not from the
         // original, and have a test of their own.
         return copy->Name() == "Canister" && copy->Tag() == "Pickup" &&
                Near(copy->GetTransform().LocalScale(), glm::vec3(2));
       }},
      {"children in order with names and local poses",
       [&] {
         // The first two children share a name, so only their heights, 1 and 2, show that the
         // order was kept.
         return copy->ChildCount() == 3 && capA->Name() == "Cap" && capB->Name() == "Cap" &&
                Near(capA->GetTransform().LocalPosition(), {0, 1, 0}) &&
                Near(capA->GetTransform().LocalRotation(), Transform::FromEuler({0, 0, 30})) &&
                Near(capB->GetTransform().LocalPosition(), {0, 2, 0}) && spare->ChildCount() == 1;
       }},
      {"inactive child stays inactive, its child keeps its own flag",
       [&] {
         return !spare->ActiveSelf() && spare->GetChild(0)->ActiveSelf() &&
                !spare->GetChild(0)->ActiveInHierarchy();
       }},
      {"component enabled switches", [&] { return rig->enabled() && capRig && !capRig->enabled(); }},
      {"plain values",
       [&] {
         return rig->speed == 2.5f && rig->count == 3 && rig->mood == Mood::Wild && rig->label == "nitro" &&
                rig->tint == glm::vec4(1, 0, 0, 0.5f) && rig->offsets.size() == 2 &&
                rig->offsets[1] == glm::vec3(4, 5, 6) && rig->spawn.name == "Spoiler";
       }},
      {"shared asset kept", [&] { return rig->material.get() == &paint; }},
      {"object reference into the copy, to the right one of two namesakes",
       [&] { return rig->target.get() == capB; }},
      {"component references both ways inside the copy",
       [&] { return rig->partner.get() == capRig && capRig->partner.get() == rig; }},
      {"reference outside kept", [&] { return capRig->target.get() == outside; }},
      {"list: inside, outside, none, the root itself",
       [&] {
         return rig->list.size() == 4 && rig->list[0].get() == capA && rig->list[1].get() == outside &&
                !rig->list[2] && rig->list[3].get() == copy;
       }},
      {"renderer has its own copy of the original's red paint",
       [&] {
         Material* m = mesh ? mesh->GetMaterial(0) : nullptr;
         // Four things have to hold: there is a material, it is not the shared paint, it is not
         // the original's instance, and it is red like that instance.
         return m && m != &paint && m != original->GetComponent<MeshRenderer>()->GetMaterial(0) &&
                m->color == glm::vec4(1, 0, 0, 1);
       }},
      {"button calls follow their targets into the copy",
       [&] {
         // A missing button fails this case alone instead of crashing the whole test.
         if (!button) return false;
         button->Click();
         // One click runs both calls: the copy's cap and the outside Rig each count 1, and the
         // original's cap stays at 0.
         return capRig->pings == 1 && outsideRig->pings == 1 && RigOf(original->GetChild(0))->pings == 0;
       }},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.holds()) << c.what;
  EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(LiveCopy, LeavesTheOriginalAsItWas) {
  std::vector<nlohmann::json> before;
  // Walks depth first and writes one entry for each object, followed by one for its Rig if it has
  // one. Here that makes nine: five objects and four Rigs, as the second Cap has none. It is a
  // std::function because a lambda cannot call itself by its own name.
  std::function<void(GameObject*)> dump = [&](GameObject* g) {
    before.push_back({{"path", g->Path()}, {"children", g->ChildCount()}, {"active", g->ActiveSelf()}});
    for (auto& c : g->Components()) {
      if (auto* r = dynamic_cast<Rig*>(c.get())) before.push_back(JsonWriteVisitor::FieldsOf(*r));
    }
    for (auto* ch : g->Children()) dump(ch);
  };
  dump(original);
  // Keeps the first dump aside so that the same vector, which the lambda holds by reference, can
  // be filled again after the copy.
  const std::vector<nlohmann::json> was = before;
  before.clear();
  Rig* origRig = RigOf(original);
  Material* origPaint = original->GetComponent<MeshRenderer>()->GetMaterial(0);

  GameObject* copy = engine.Instantiate(*original, {0, 0, 10}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  dump(original);
  EXPECT_EQ(before, was);
  // Paths would not tell the two "Cap"s apart: check the pointers too.
  EXPECT_EQ(origRig->target.get(), original->GetChild(1));
  // The Rig pointer was taken before the copy, so this also shows that the original's components
  // were not replaced.
  EXPECT_EQ(origRig->partner.get(), RigOf(original->GetChild(0)));

  // The two paints are apart from here on, and the copy's outlives the original.
  origPaint->color = {0, 1, 0, 1};
  engine.Destroy(original);
  engine.Step(1.0f / 60);
  Material* m = copy->GetComponent<MeshRenderer>()->GetMaterial(0);
  ASSERT_NE(m, nullptr);
  // The original's instance went green just before it was destroyed. Red here means the copy holds
  // a material of its own, not a pointer to that one.
  EXPECT_EQ(m->color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(paint.color, glm::vec4(1));
}

TEST_F(LiveCopy, RunsTheLifeCycleOfATemplateInstance) {
  GameObject* copy = engine.Instantiate(*original, {0, 0, 10}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  Rig* rig = RigOf(copy);
  Rig* off = RigOf(copy->GetChild(0));
  Rig* spare = RigOf(copy->GetChild(2));
  Rig* deep = RigOf(copy->GetChild(2)->GetChild(0));
  // Creation and enable at once where active; a switched-off one is only created.
  EXPECT_EQ(std::tie(rig->awakes, rig->enables, rig->starts), std::make_tuple(1, 1, 0));
  EXPECT_EQ(std::tie(off->awakes, off->enables), std::make_tuple(1, 0));
  // The counts cannot go below zero, so a sum of 0 means that neither has been created.
  EXPECT_EQ(spare->awakes + deep->awakes, 0);
  engine.Step(1.0f / 60);
  EXPECT_EQ(rig->starts, 1);
  EXPECT_EQ(spare->starts, 0);
  copy->GetChild(2)->SetActive(true);
  // No step comes between, so activation itself must run creation and enabling. It reaches Deep as
  // well, whose own flag was on all along.
  EXPECT_EQ(std::tie(spare->awakes, spare->enables, deep->awakes), std::make_tuple(1, 1, 1));
}

TEST_F(LiveCopy, PlacesTheCopyAtTheWorldPoseUnderItsParent) {
  GameObject* holder = engine.CreateObject("Holder");
  holder->GetTransform().SetPosition({1, 2, 3});
  holder->GetTransform().SetEulerAngles({0, 45, 10});
  // With an uneven scale under a turn, a copier that wrote the world pose straight into the local
  // one would miss the place by far.
  holder->GetTransform().SetLocalScale({1, 3, 1});
  struct Case {
    const char* what;
    GameObject* parent;
  };
  // The original as parent has to come last. From then on it has a fourth child, and a further
  // copy would take the earlier copy along and fail the count of three.
  const Case cases[] = {
      {"scene root", nullptr}, {"turned, scaled parent", holder}, {"the original itself", original}};
  const glm::vec3 at{-4, 1, 20};
  const glm::quat turn = Transform::FromEuler({10, 200, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* copy = engine.Instantiate(*original, at, turn, c.parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Parent(), c.parent);
    if (!c.parent) {
      // A copy without a parent joins the scene's roots at the end.
      EXPECT_EQ(engine.Roots().back(), copy);
    }
    EXPECT_TRUE(Near(copy->GetTransform().Position(), at));
    EXPECT_TRUE(Near(copy->GetTransform().Rotation(), turn));
    EXPECT_EQ(copy->ChildCount(), 3u);  // under the original: not a copy of itself
    GameObject* cap = copy->GetChild(0);
    // The cap's local position is (0, 1, 0), so its world position must be that point carried
    // through the copy's transform, whatever the parent does to it.
    EXPECT_TRUE(Near(cap->GetTransform().Position(), copy->GetTransform().TransformPoint({0, 1, 0})));
  }
}

TEST_F(LiveCopy, ACopyOfACopyPointsIntoItself) {
  GameObject* first = engine.Instantiate(*original, {0, 0, 10}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(first, nullptr);
  // The source is now the first copy, so references left pointing into it, or back into the
  // original, would show in the checks below.
  GameObject* second = engine.Instantiate(*first, {0, 0, 20}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(second, nullptr);
  Rig* rig = RigOf(second);
  EXPECT_EQ(rig->target.get(), second->GetChild(1));
  EXPECT_EQ(rig->partner.get(), RigOf(second->GetChild(0)));
  // outside lies beyond both copied trees, so the reference to it passes unchanged through two
  // rounds.
  EXPECT_EQ(RigOf(second->GetChild(0))->target.get(), outside);
  EXPECT_EQ(rig->list[3].get(), second);
  EXPECT_EQ(rig->speed, 2.5f);
}

// The engine keeps one copier for the run: each copy of the same original, and
// a copy made from a copy's creation step, points into itself alone.
TEST_F(LiveCopy, RepeatedAndNestedCopiesEachPointIntoThemselves) {
  registry.RegisterComponent<Spawner>();
  // The second round would catch links from original to copy that were kept from the first one.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    GameObject* copy = engine.Instantiate(*original, {0, 0, 10}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(RigOf(copy)->target.get(), copy->GetChild(1));
    EXPECT_EQ(RigOf(copy)->list[3].get(), copy);
  }
  // The host's copy copies the original from its creation step, while the
  // engine's copier is still finishing the host's copy.
  GameObject* host = engine.CreateObject("Host");
  // from points outside the host's own tree, so the host's copy must still name the original.
  host->AddComponent<Spawner>()->from = original;
  GameObject* outer = engine.Instantiate(*host, {0, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(outer, nullptr);
  // Read without a step between: the copy's Awake has run, and made the inner copy, before
  // Instantiate returned.
  GameObject* inner = outer->GetComponent<Spawner>()->made;
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(outer->GetComponent<Spawner>()->from.get(), original);
  EXPECT_EQ(RigOf(inner)->target.get(), inner->GetChild(1));
  EXPECT_EQ(RigOf(inner)->partner.get(), RigOf(inner->GetChild(0)));
  EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(LiveCopy, AComponentThatIsNoContentTypeStopsTheCopyWithOneLine) {
  // The offender sits below the root and after the first Cap, so it is not the first thing the
  // copier meets.
  original->GetChild(1)->AddComponent<Unlisted>();
  // Counted after the Unlisted is added and before the copy, so a difference can come only from
  // the refused call.
  const size_t objects = ObjectCount();
  const size_t roots = engine.Roots().size();
  EXPECT_EQ(engine.Instantiate(*original, {0, 0, 10}, glm::quat(1, 0, 0, 0)), nullptr);
  EXPECT_EQ(Log::ErrorCount(), 1);
  EXPECT_THAT(Log::Lines().back().text, HasSubstr("Canister/Cap"));
  EXPECT_THAT(Log::Lines().back().text, HasSubstr("Unlisted"));
  engine.Step(1.0f / 60);
  // Compared after a step, so that objects whose removal waits for the end of a frame are gone as
  // well.
  EXPECT_EQ(ObjectCount(), objects);
  EXPECT_EQ(engine.Roots().size(), roots);
}

}  // namespace
}  // namespace eng
