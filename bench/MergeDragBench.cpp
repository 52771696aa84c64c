// One drag frame of the merge gate grid: the area controller's late step with
// a gate held under the pointer (the gate moved to the pointer, the 136-ray
// grid, the classification, the outline and the in-game highlight), in a scene
// of 20 merge-area and 10 in-game holders and 300 other colliders. Goals: at
// most 0.2 ms per frame and no allocation after the first drag frame. The
// pointer visits, in turn, an equal gate (green), a different one (red), an
// empty in-game holder (highlighted) and open ground (nothing). The 136 rays
// alone are the baseline.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/world/Camera.h"
#include "engine/world/Material.h"
#include "engine/world/MeshRenderer.h"
#include "engine/world/Outline.h"
#include "game/modes/merge_gate/HolderController.h"
#include "game/modes/merge_gate/MergeAreaController.h"
#include "game/modes/merge_gate/MergeGateController.h"

namespace {

using game::HolderType;

struct Grid {
  // Materials outlive the engine that points at them.
  eng::Material slotLook, padLook, panelLook;
  std::array<eng::Material, 5> numbers;
  eng::Engine engine;
  eng::PhysicsWorld physics{engine};
  game::MergeAreaController* area = nullptr;
  std::vector<game::HolderController*> slots, lanes;
  std::array<glm::vec2, 4> stops{};  // equal gate, other gate, empty lane, ground

  Grid() {
    eng::Log::SetEcho(false);
    padLook.SetTexture("_BaseMap", "HolderPad");
    eng::GameObject* cam = engine.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<eng::Camera>();
    cam->GetTransform().SetPosition({0, 40, 4});
    cam->GetTransform().SetEulerAngles({90, 0, 0});
    // 5 x 4 slots, 10 lanes in a row beyond them.
    for (int i = 0; i < 20; ++i)
      slots.push_back(
          Holder("Slot", {-4.6f + 2.3f * float(i % 5), 0, -2 + 2.3f * float(i / 5)}, HolderType::mergeArea));
    for (int i = 0; i < 10; ++i)
      lanes.push_back(Holder("Lane", {-11.5f + 2.6f * float(i), 0, 12}, HolderType::inGame));
    // Props all around: rays that land between holders hit them.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-20, 20), z(-12, 24), s(0.3f, 1.2f);
    for (int i = 0; i < 300; ++i) {
      eng::GameObject* go = engine.CreateObject("Prop");
      go->GetTransform().SetPosition({x(rng), -0.5f, z(rng)});
      go->AddComponent<eng::BoxCollider>()->size = {s(rng), s(rng), s(rng)};
    }
    area = engine.CreateObject("MergeArea")->AddComponent<game::MergeAreaController>();
    engine.Step(1.0f / 60);  // first frames: holders collected
    Gate(slots[0], 1);       // the dragged one
    Gate(slots[1], 1);
    Gate(slots[2], 3);
    for (int i = 0; i < 20; ++i) engine.Step(1.0f / 60);  // seated
    const eng::Camera* c = eng::Camera::Main();
    const auto at = [&](glm::vec3 p) { return glm::vec2(c->WorldToScreenPoint(p)); };
    stops = {at(slots[1]->transform().Position()), at(slots[2]->transform().Position()),
             at(lanes[4]->transform().Position()), at({0, 0, 30})};
    // Lift the first gate as a press would, and hold the pointer down.
    area->selectedObject = slots[0]->IsHolderSelectable();
    eng::Input& in = engine.GetInput();
    in.QueuePointerDown(stops[3]);
    in.Sample();
  }
  game::HolderController* Holder(const char* name, glm::vec3 at, HolderType type) {
    eng::GameObject* go = engine.CreateObject(name);
    go->SetTag("Holder");
    go->GetTransform().SetPosition(at);
    go->AddComponent<eng::BoxCollider>()->size = {2.05f, 1.7f, 2.05f};
    go->AddComponent<eng::MeshRenderer>()->SetMaterial(0, type == HolderType::inGame ? &padLook : &slotLook);
    auto* h = go->AddComponent<game::HolderController>();
    h->holderType = type;
    h->localPosition = {0, 0.05f, -0.4f};
    return h;
  }
  void Gate(game::HolderController* on, int version) {
    eng::GameObject* go = engine.CreateObject("MergeGate");
    go->GetTransform().SetPosition(on->transform().Position());
    eng::GameObject* model = engine.CreateObject("Model", go);
    model->AddComponent<eng::Outline>()->width = 0;
    eng::GameObject* panel = engine.CreateObject("Panel", model);
    panel->AddComponent<eng::MeshRenderer>()->SetMaterial(0, &panelLook);
    eng::GameObject* number = engine.CreateObject("Number", model);
    number->AddComponent<eng::MeshRenderer>()->SetMaterial(0, &numbers[0]);
    auto* g = go->AddComponent<game::MergeGateController>();
    g->gateMesh = panel;
    g->levelTextObject = number;
    for (auto& m : numbers) g->levelTextMaterials.emplace_back(&m);
    g->objectMaterials = {{0, 0, 1}, {0, 1, 0}, {1, 1, 0}, {1, 0.5f, 0}, {1, 0, 1}};
    go->GetTransform().SetLocalScale(glm::vec3(0));
    g->ActivateGate(version);
    g->GatePlaced(on->gameObject());
  }
  // The pointer held at a stop, as the frame's input sampling leaves it.
  void HoldAt(size_t stop) {
    eng::Input& in = engine.GetInput();
    in.QueuePointerMove(stops[stop]);
    in.Sample();
  }
};

void BM_DragFrame(benchmark::State& state) {
  Grid g;
  g.HoldAt(0);  // the first drag frame, outside the count
  g.area->LateUpdate();
  size_t stop = 0;
  const size_t before = gAllocations;
  for (auto _ : state) {
    g.HoldAt(stop);
    g.area->LateUpdate();
    stop = (stop + 1) % g.stops.size();
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(gAllocations - before), benchmark::Counter::kAvgIterations);
  if (!g.area->selectedObject) state.SkipWithError("the gate was dropped");
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMicrosecond);

// The ray grid's 136 casts alone, from where the drag holds the gate at each
// stop and along the pointer's ray, as the drag frame casts them.
void BM_RayGrid136(benchmark::State& state) {
  Grid g;
  std::array<std::pair<glm::vec3, glm::vec3>, 4> from{};
  for (size_t i = 0; i < from.size(); ++i) {
    g.HoldAt(i);
    g.area->LateUpdate();
    from[i] = {g.area->selectedObject->GetTransform().Position(),
               eng::Camera::Main()->ScreenPointToRay(g.stops[i]).direction};
  }
  size_t stop = 0;
  int hits = 0;
  for (auto _ : state) {
    const auto& [at, dir] = from[stop];
    for (int c = 0; c < 17; ++c)
      for (int r = 0; r < 8; ++r) {
        eng::RaycastHit hit;
        hits +=
            g.physics.Raycast({at.x + 0.8f - 0.1f * float(c), at.y - 0.1f * float(r), at.z}, dir, 300, hit);
      }
    stop = (stop + 1) % from.size();
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RayGrid136)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
