#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenService.h"
#include "engine/world/Camera.h"
#include "engine/world/MeshRenderer.h"
#include "engine/world/Outline.h"
#include "game/modes/merge_core/MergeHolder.h"
#include "game/modes/merge_core/MergePiece.h"

namespace {

using game::HolderType;
using game::PieceState;

// The core's hooks at their defaults: five versions, one type.
class Piece : public game::MergePiece {
 public:
  ENG_TYPE(Piece)
  [[nodiscard]] int VersionCount() const override { return 5; }
  void ShowVersion(int) override {}
  void RaisePlaced() override { ++placed; }
  int placed = 0;
};

class Holder : public game::MergeHolder {
 public:
  ENG_TYPE(Holder)
  [[nodiscard]] int VersionCount() const override { return 5; }
  game::MergePiece* MakeSavedObject(int, int version) override;
};

// A camera looking straight down over merge-area holders A, B, C (x = 0, 2, 4;
// 1.9 wide, so a 0.1 gap between neighbours) and in-game holder G (x = 8); the
// ray grid's rays go straight down. Frames at 1/60 s.
struct MergeCore : ::testing::Test {
  eng::Material holderLook;  // outlives the engine
  eng::Engine engine;
  eng::PhysicsWorld physics{engine};
  eng::TweenService tweens{engine};
  Holder *a, *b, *c, *g;

  MergeCore() {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    holderLook.SetTexture("_BaseMap", "holder.png");
    eng::GameObject* cam = engine.CreateObject("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<eng::Camera>();
    cam->GetTransform().SetPosition({4, 20, 0});
    cam->GetTransform().SetEulerAngles({90, 0, 0});
    a = MakeHolder("A", 0, HolderType::mergeArea);
    b = MakeHolder("B", 2, HolderType::mergeArea);
    c = MakeHolder("C", 4, HolderType::mergeArea);
    g = MakeHolder("G", 8, HolderType::inGame);
    Frames(1);
  }
  Holder* MakeHolder(const char* name, float x, HolderType type) {
    eng::GameObject* go = engine.CreateObject(name);
    go->SetTag("Holder");
    go->GetTransform().SetPosition({x, 0, 0});
    go->AddComponent<eng::BoxCollider>()->size = {1.9f, 0.2f, 1.9f};
    go->AddComponent<eng::MeshRenderer>()->SetMaterial(0, &holderLook);
    auto* h = go->AddComponent<Holder>();
    h->holderType = type;
    h->localPosition = {0, 0.5f, 0};
    return h;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0f / 60);
  }
  // A gate of a version seated on a holder, as a purchase seats it.
  Piece* Gate(Holder* on, int version) {
    eng::GameObject* go = engine.CreateObject("Gate");
    go->GetTransform().SetPosition(on->transform().Position());
    engine.CreateObject("Rim", go)->AddComponent<eng::Outline>()->width = 0;
    auto* p = go->AddComponent<Piece>();
    go->GetTransform().SetLocalScale(glm::vec3(0));
    p->ActivateGate(version);
    p->GatePlaced(on->gameObject());
    Frames(10);
    return p;
  }
  static Piece* On(Holder* h) {
    return h->GetCurrentObject() ? h->GetCurrentObject()->GetComponent<Piece>() : nullptr;
  }
  // Lifts the gate of `from` and holds it over world x (the ray grid runs from there).
  Piece* Drag(Holder* from, float x) {
    eng::GameObject* lifted = from->IsHolderSelectable();
    if (!lifted) return nullptr;
    auto* p = lifted->GetComponent<Piece>();
    p->transform().SetPosition({x, 5, 0});
    p->ThrowRay({0, -1, 0});
    return p;
  }
  // Drops where the last ray grid pointed.
  static void Drop(Piece* p, float x) {
    p->transform().SetPosition({x, 5, 0});
    p->GatePlaced(p->ThrowRay({0, -1, 0}));
  }
};

game::MergePiece* Holder::MakeSavedObject(int, int version) {
  eng::GameObject* go = GetEngine().CreateObject("Saved");
  go->GetTransform().SetPosition(transform().Position());
  GetEngine().CreateObject("Rim", go)->AddComponent<eng::Outline>();
  auto* p = go->AddComponent<Piece>();
  p->ActivateGate(version);
  return p;
}

// Which holder a gate held at x finds: most rays win, ties go to the first hit
// in scan order (the column at x + 0.8). A reversed column order or a miscounted
// grid picks another holder here.
TEST_F(MergeCore, RayGridPicksTheMostHitHolderAndTiesToTheFirstColumn) {
  const struct {
    float x;
    const char* holder;  // none: ""
  } cases[] = {
      {2.0f, "B"},   // clearly over one
      {1.0f, "B"},   // 8 columns each side of the gap: the one at x + 0.8 first
      {3.0f, "C"},   // the same seam one holder on
      {0.7f, "A"},   // B is hit first but A by 11 columns to 5
      {1.3f, "B"},   // 11 to 5 the other way
      {-1.8f, ""},   // beyond A's far edge by one column
      {-1.7f, "A"},  // one column reaches A
      {6.0f, ""},    // between C and G: nothing
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.x);
    eng::GameObject* go = engine.CreateObject("Probe");
    engine.CreateObject("Rim", go)->AddComponent<eng::Outline>();
    auto* p = go->AddComponent<Piece>();
    go->GetTransform().SetPosition({t.x, 5, 0});
    eng::GameObject* found = p->ThrowRay({0, -1, 0});
    EXPECT_EQ(found ? found->Name() : "", t.holder);
    engine.Destroy(go);
    Frames(1);
  }
}

// One drag per row: what the spot shows, where the gate ends and what every holder holds after.
TEST_F(MergeCore, ClassificationAndDropByWhatTheHolderHolds) {
  const struct {
    const char* what;
    int dragged, onB;  // versions; -1: B empty
    float over;        // world x of the drop
    PieceState state;
    bool green;
    const char* endsOn;  // holder of the dragged gate afterwards; "" when merged away
    int versionOnB;      // afterwards
  } cases[] = {
      {"back on its own holder", 0, -1, 0, PieceState::onAvailableSpot, true, "A", -1},
      {"onto an empty holder", 1, -1, 2, PieceState::onAvailableSpot, true, "B", 1},
      {"equal versions merge", 2, 2, 2, PieceState::onMergeSpot, true, "", 3},
      {"other version: back", 1, 2, 2, PieceState::onNotAvailableSpot, false, "A", 2},
      {"five on five: back", 4, 4, 2, PieceState::onNotAvailableSpot, false, "A", 4},
      {"over nothing: back", 0, 3, 6, PieceState::selected, false, "A", 3},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    for (Holder* h : {a, b, c, g})
      if (h->GetCurrentObject()) {
        engine.Destroy(h->GetCurrentObject());
        h->SetCurrentObject(nullptr);
      }
    Frames(1);
    Piece* mine = Gate(a, t.dragged);
    if (t.onB >= 0) Gate(b, t.onB);
    Piece* p = Drag(a, t.over);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetState(), t.state);
    EXPECT_EQ(p->ShowsGreen(), t.state != PieceState::selected && t.green);
    EXPECT_EQ(p->ShowsRed(), t.state != PieceState::selected && !t.green);
    const int placedBefore = p->placed;
    Drop(p, t.over);
    EXPECT_FALSE(p->ShowsGreen() || p->ShowsRed());
    Frames(10);
    const std::string endsOn = t.endsOn;
    if (endsOn.empty()) {
      EXPECT_EQ(On(a), nullptr);
      EXPECT_EQ(a->gameObject()->ChildCount(), 0u);
    } else {
      Holder* h = endsOn == "A" ? a : b;
      EXPECT_EQ(On(h), mine);
      EXPECT_EQ(mine->gameObject()->Parent(), h->gameObject());
      EXPECT_TRUE(mine->CanBePickedUp());
      EXPECT_EQ(mine->placed, placedBefore + 1);
      EXPECT_NEAR(glm::distance(mine->transform().LocalPosition(), glm::vec3(0, 0.5f, 0)), 0, 1e-4);
    }
    EXPECT_EQ(On(b) ? On(b)->GetAvailableVersion() : -1, t.versionOnB);
    EXPECT_LE(b->gameObject()->ChildCount(), 1u);
    // Saved as the holders hold them, (1, version + 1) or (0, 0).
    const auto saved = [&](Holder* h) { return engine.GetStore().GetPair(h->gameObject()->Name()); };
    EXPECT_EQ(saved(b), (eng::Store::Pair{t.versionOnB < 0 ? 0.0f : 1.0f, float(t.versionOnB + 1)}));
    EXPECT_EQ(saved(a).first, endsOn == "A" ? 1 : 0);
  }
}

// Within the merge's 0.1 s: a purchase must not take the target's holder, and a
// second equal gate dropped on the target must not merge into it twice.
TEST_F(MergeCore, TheMergeTargetsHolderStaysTakenThroughTheMerge) {
  Gate(a, 0);
  Piece* target = Gate(b, 0);
  Gate(c, 0);
  Piece* p = Drag(a, 2);
  Drop(p, 2);
  Frames(2);
  EXPECT_FALSE(b->IsHolderAvailable());
  EXPECT_EQ(On(b), target);
  // The free holder a purchase would take is A's, the one the dragged gate left.
  EXPECT_TRUE(a->IsHolderAvailable());
  Piece* second = Drag(c, 2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetState(), PieceState::onNotAvailableSpot);
  Drop(second, 2);
  Frames(20);
  EXPECT_EQ(target->GetAvailableVersion(), 1);
  for (Holder* h : {a, b, c}) {
    EXPECT_LE(h->gameObject()->ChildCount(), 1u) << h->gameObject()->Name();
    if (Piece* on = On(h)) {
      EXPECT_TRUE(on->CanBePickedUp()) << h->gameObject()->Name();
    }
  }
  EXPECT_EQ(On(c), second);
  EXPECT_EQ(engine.GetStore().GetPair("B"), (eng::Store::Pair{1, 2}));
}

// In-game holders: highlighted while a gate is over them, the renderer hidden under a seated gate.
TEST_F(MergeCore, AnInGameHolderHighlightsAndHidesUnderItsGate) {
  auto* r = g->gameObject()->GetComponent<eng::MeshRenderer>();
  g->ChangeMaterial();
  EXPECT_EQ(r->GetMaterialInstance()->color, glm::vec4(0, 1, 0, 130.0f / 255));
  EXPECT_EQ(r->GetMaterialInstance()->GetTexture("_BaseMap"), "");
  g->ResetMaterial();
  EXPECT_EQ(r->GetMaterialInstance()->GetTexture("_BaseMap"), "holder.png");
  Gate(a, 0);
  Drop(Drag(a, 8), 8);
  Frames(10);
  EXPECT_NE(On(g), nullptr);
  EXPECT_FALSE(r->enabled());
  ASSERT_NE(Drag(g, 2), nullptr);
  EXPECT_TRUE(r->enabled());
}

// What a holder rebuilds from the store on its first frame.
TEST_F(MergeCore, SavedPairsRebuildOrStayEmptyWithOneLine) {
  const struct {
    eng::Store::Pair saved;
    int version;  // rebuilt; -1 none
    bool error;
  } cases[] = {
      {{1, 3}, 2, false}, {{0, 0}, -1, false}, {{0, 3}, -1, true},    {{2, 1}, -1, true},
      {{1, 6}, -1, true}, {{1, 0}, -1, true},  {{1, 2.5f}, -1, true},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(std::to_string(t.saved.first) + ", " + std::to_string(t.saved.second));
    eng::Log::Clear();
    engine.GetStore().SetPair("R", t.saved);
    Holder* h = MakeHolder("R", 12, HolderType::mergeArea);
    Frames(10);
    EXPECT_EQ(On(h) ? On(h)->GetAvailableVersion() : -1, t.version);
    if (On(h)) {
      EXPECT_TRUE(On(h)->CanBePickedUp());
    }
    EXPECT_EQ(eng::Log::Formatted().size(), t.error ? 1u : 0u);
    if (t.error) {
      EXPECT_THAT(eng::Log::Formatted()[0], ::testing::HasSubstr("Holder \"R\": saved ["));
    }
    EXPECT_EQ(engine.GetStore().GetPair("R"), t.saved);  // left for inspection
    if (On(h)) engine.Destroy(On(h)->gameObject());
    engine.Destroy(h->gameObject());
    Frames(1);
  }
}

}  // namespace
