#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/core/Probe.h"

namespace eng::test {
namespace {

constexpr float kDt = 1.0f / 60;

struct OnlyUpdate : Component {
  ENG_TYPE(OnlyUpdate)
  void Update() override {}
};
struct LateBase : Component {
  void LateUpdate() override {}
};
struct FromLateBase : LateBase {
  ENG_TYPE(FromLateBase)
  void OnEnable() override {}
};
struct NoPasses : Component {
  ENG_TYPE(NoPasses)
  void Awake() override {}
};
// Read from the type: only the passes a class (or a base between) overrides.
static_assert(Component::PassesOf<OnlyUpdate>() == kUpdatePass);
static_assert(Component::PassesOf<FromLateBase>() == kLateUpdatePass);
static_assert(Component::PassesOf<NoPasses>() == 0);
static_assert(Component::PassesOf<Probe>() == kEveryPass);

std::vector<std::string> UpdatesOnly(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (const auto& l : log)
    if (l.ends_with(":Update") || l.ends_with(":OnEnable") || l.ends_with(":OnDisable")) out.push_back(l);
  return out;
}

TEST(FramePasses, SwitchingOnDuringAPassKeepsCreationOrder) {
  // p1's update turns on p0 (made before it: waits for the next frame) and p2
  // (made after: runs later in the same pass), and turns p0 off and on again
  // (no second call this pass).
  Log::SetEcho(false);
  std::vector<std::string> log;  // outlives the engine, whose teardown still records
  Engine engine;
  Probe* p[3];
  for (int i = 0; i < 3; ++i)
    p[i] = engine.CreateObject("o")->AddComponent<Probe>(&log, "p" + std::to_string(i));
  engine.Step(kDt);
  p[0]->SetEnabled(false);
  p[2]->SetEnabled(false);
  bool once = true;
  p[1]->onUpdate = [&] {
    if (!once) return;
    once = false;
    p[0]->SetEnabled(true);
    p[2]->SetEnabled(true);
    p[0]->SetEnabled(false);
    p[0]->SetEnabled(true);
  };
  log.clear();
  engine.Step(kDt);
  EXPECT_EQ(UpdatesOnly(log), (std::vector<std::string>{"p1:Update", "p0:OnEnable", "p2:OnEnable",
                                                        "p0:OnDisable", "p0:OnEnable", "p2:Update"}));
  log.clear();
  engine.Step(kDt);
  EXPECT_EQ(UpdatesOnly(log), (std::vector<std::string>{"p0:Update", "p1:Update", "p2:Update"}));
}

TEST(FramePasses, InactiveAndDestroyedComponentsAreLeftOut) {
  Log::SetEcho(false);
  std::vector<std::string> log;  // outlives the engine, whose teardown still records
  Engine engine;
  GameObject* parent = engine.CreateObject("parent");
  engine.CreateObject("child", parent)->AddComponent<Probe>(&log, "c");
  Probe* keep = engine.CreateObject("k")->AddComponent<Probe>(&log, "k");
  engine.Step(kDt);
  parent->SetActive(false);
  engine.Destroy(keep);
  log.clear();
  engine.Step(kDt);
  EXPECT_EQ(UpdatesOnly(log), (std::vector<std::string>{"k:OnDisable"}));
  parent->SetActive(true);
  log.clear();
  engine.Step(kDt);
  EXPECT_EQ(UpdatesOnly(log), (std::vector<std::string>{"c:Update"}));
}

TEST(TagIndex, LookupsFollowTagsActivationAndDestroys) {
  Log::SetEcho(false);
  Engine engine;
  GameObject* a = engine.CreateObject("a");
  GameObject* b = engine.CreateObject("b");
  GameObject* c = engine.CreateObject("c");
  b->SetTag("Car");
  c->SetTag("Car");
  a->SetTag("Car");  // tagged last, made first: it comes first
  EXPECT_EQ(engine.FindWithTag("Car"), a);
  EXPECT_EQ(engine.FindGameObjectsWithTag("Car"), (std::vector<GameObject*>{a, b, c}));
  a->SetActive(false);
  EXPECT_EQ(engine.FindWithTag("Car"), b);
  EXPECT_EQ(engine.TaggedObjects("Car"), (std::vector<GameObject*>{a, b, c}));  // inactive ones too
  b->SetTag("Player");
  EXPECT_EQ(engine.FindGameObjectsWithTag("Car"), (std::vector<GameObject*>{c}));
  EXPECT_EQ(engine.FindWithTag("Player"), b);
  engine.Destroy(c);
  EXPECT_EQ(engine.FindWithTag("Car"), nullptr);  // destroy pending: already out
  engine.Step(kDt);
  EXPECT_EQ(engine.TaggedObjects("Car"), (std::vector<GameObject*>{a}));
  a->SetActive(true);
  EXPECT_EQ(engine.FindWithTag("Car"), a);
  EXPECT_EQ(engine.FindWithTag("Untagged"), nullptr);  // a, b and c are tagged; none else
  GameObject* d = engine.CreateObject("d");
  EXPECT_EQ(engine.FindWithTag("Untagged"), d);
  EXPECT_TRUE(engine.TaggedObjects("Nothing").empty());
}

// Depth-first order from parents and sibling keys alone: moves between
// parents put an object last among its new siblings, whatever its age.
TEST(HierarchyOrder, IsBeforeFollowsTheWalkAfterMoves) {
  Engine engine;
  GameObject* a = engine.CreateObject("a");
  GameObject* a1 = engine.CreateObject("a1", a);
  GameObject* a2 = engine.CreateObject("a2", a);
  GameObject* a21 = engine.CreateObject("a21", a2);
  GameObject* b = engine.CreateObject("b");
  GameObject* b1 = engine.CreateObject("b1", b);
  // The walk: a a1 a2 a21 b b1
  const std::vector<GameObject*> walk = {a, a1, a2, a21, b, b1};
  auto check = [](const std::vector<GameObject*>& order) {
    for (size_t i = 0; i < order.size(); ++i)
      for (size_t j = 0; j < order.size(); ++j)
        EXPECT_EQ(order[i]->IsBefore(*order[j]), i < j) << order[i]->Name() << " / " << order[j]->Name();
  };
  check(walk);
  a1->SetParent(a2);  // last under a2: a a2 a21 a1 b b1
  check({a, a2, a21, a1, b, b1});
  a->SetParent(nullptr);  // no move: already a root
  b->SetParent(a21);      // a a2 a21 b b1 a1
  check({a, a2, a21, b, b1, a1});
  b->SetParent(nullptr);  // back among the roots, now after a: a a2 a21 a1 b b1
  check({a, a2, a21, a1, b, b1});
}

// Freed objects leave places the list closes up later: walks skip them and
// keep creation order either way, and references to them read none.
TEST(ObjectList, FreeingKeepsOrderAcrossCloseUps) {
  Engine engine;
  std::vector<GameObject*> all;
  for (int i = 0; i < 12; ++i) all.push_back(engine.CreateObject(std::to_string(i)));
  auto names = [&] {
    std::string out;
    engine.ForEachObject([&](GameObject& go) { out += go.Name() + " "; });
    return out;
  };
  Ref<GameObject> first(all[0]);
  engine.Destroy(all[0]);  // one place empty: fewer than a quarter, left as it is
  engine.Step(kDt);
  EXPECT_FALSE(first);
  EXPECT_EQ(names(), "1 2 3 4 5 6 7 8 9 10 11 ");
  EXPECT_EQ(engine.FindWithTag("Untagged"), all[1]);
  GameObject* late = engine.CreateObject("late");
  for (int i : {2, 5, 7}) engine.Destroy(all[size_t(i)]);  // now a third: closed up
  engine.Step(kDt);
  EXPECT_EQ(names(), "1 3 4 6 8 9 10 11 late ");
  engine.Destroy(all[1]);
  engine.Destroy(late);
  engine.Step(kDt);
  EXPECT_EQ(names(), "3 4 6 8 9 10 11 ");
  EXPECT_EQ(engine.FindGameObjectsWithTag("Untagged").size(), 7u);
}

}  // namespace
}  // namespace eng::test
