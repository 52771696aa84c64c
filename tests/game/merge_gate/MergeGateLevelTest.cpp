#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/Camera.h"
#include "engine/world/MeshRenderer.h"
#include "game/GameTypes.h"
#include "game/core/Data.h"
#include "game/modes/merge_gate/HolderController.h"
#include "game/modes/merge_gate/MergeAreaController.h"
#include "game/modes/merge_gate/MergeGateController.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/PanelManager.h"
#include "game/screens/StartPanel.h"
#include "tests/game/SystemsRig.h"

// The merge gate level as shipped (content/merge-gate), driven through the
// pointer as a player drives it: where the buy button sits over the grid, what
// a press reaches on each screen, and when the button may buy. Frames at 1/60 s.

namespace {

using game::HolderController;
using game::MergeAreaController;
using game::MergeGateController;
using game::PieceState;

constexpr const char* kButton = "UI/UpgradePanel/Buttons/AddGate";

struct MergeGateLevel : game::test::SystemsRig {
  MergeGateLevel() : SystemsRig("merge-gate") {}
  // Level 1 on a fresh save with this much money and these saved slots, on its
  // gameplay screen unless told to stay on the start screen.
  void Play(float money, const std::vector<std::pair<std::string, int>>& gates = {}, bool start = true) {
    Teardown();
    engine = std::make_unique<eng::Engine>();
    audio = std::make_unique<eng::AudioSystem>(*engine, audioBackend);
    ui = std::make_unique<eng::UiSystem>(*engine);
    tweens = std::make_unique<eng::TweenService>(*engine);
    physics = std::make_unique<eng::PhysicsWorld>(*engine);
    content = std::make_unique<eng::Content>(registry);
    engine->GetStore().Open((dir / "progress.db").string());
    engine->GetAnalytics().Configure(dir.string(), "", true);
    engine->GetStore().SetFloat(game::Data::TotalCurrency, money);
    for (const auto& [slot, version] : gates) engine->GetStore().SetPair(slot, {1, float(version + 1)});
    ASSERT_TRUE(content->Open(std::string(CARRUNNER_SOURCE_DIR) + "/content", "merge-gate"));
    engine->SetSceneSource(content.get());
    engine->LoadScene("Level 1");
    Frames(1);
    ASSERT_FALSE(engine->LastLoadFailed()) << Errors();
    if (!start) return;
    auto* panel = game::PanelManager::GetPanel<game::StartPanel>();
    ASSERT_NE(panel, nullptr);
    Tap(*eng::UiSystem::ScreenCentreOf(panel->startGameButton->gameObject()));
    Frames(10);
    ASSERT_TRUE(Errors().empty()) << Errors();
  }
  [[nodiscard]] static std::string Errors() {
    std::string out;
    for (auto& l : eng::Log::Lines())
      if (l.error) out += l.text + "\n";
    return out;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Step(1.0f / 60);
  }
  void Tap(glm::vec2 at) {
    engine->GetInput().QueuePointerDown(at);
    Frames(1);
    engine->GetInput().QueuePointerUp(at);
    Frames(1);
  }
  HolderController* Slot(const std::string& path) {
    eng::GameObject* go = engine->Find(path);
    return go ? go->GetComponent<HolderController>() : nullptr;
  }
  static MergeGateController* GateOn(HolderController* h) {
    return h && h->GetCurrentObject() ? h->GetCurrentObject()->GetComponent<MergeGateController>() : nullptr;
  }
  // Where a world point shows, as the script's "at" aims.
  static glm::vec2 ScreenOf(const eng::GameObject* go) {
    return glm::vec2(eng::Camera::Main()->WorldToScreenPoint(go->GetTransform().Position()));
  }
  glm::vec2 ButtonCentre() { return *eng::UiSystem::ScreenCentreOf(engine->Find(kButton)); }
  bool ButtonOn() { return engine->Find(kButton)->GetComponent<eng::Button>()->IsInteractable(); }
  // Presses on a holder and holds; the frame's late step lifts its gate when it can.
  void PressOn(HolderController* h) {
    engine->GetInput().QueuePointerDown(ScreenOf(h->gameObject()));
    Frames(1);
  }
  void HoldOver(const eng::GameObject* go, int frames = 2) {
    for (int i = 0; i < frames; ++i) {
      engine->GetInput().QueuePointerMove(ScreenOf(go));
      Frames(1);
    }
  }
  void Release() {
    engine->GetInput().QueuePointerUp(engine->GetInput().MousePosition());
    Frames(1);
  }
  int Gates() {
    int n = 0;
    engine->ForEachObject([&](eng::GameObject& go) {
      if (!go.DestroyPending() && go.GetComponent<MergeGateController>()) ++n;
    });
    return n;
  }
};

// The buy button is drawn over the grid: a tap on it buys and lifts nothing,
// though the camera ray through it reaches a holder with a gate.
TEST_F(MergeGateLevel, TheBuyButtonOverAHolderBuysAndLiftsNothing) {
  Play(1000, {{"Slot05", 0}});
  HolderController* under = Slot("Grid/Slot05");
  ASSERT_NE(GateOn(under), nullptr);
  // Put the holder (and its gate) where the button's centre shows the grid.
  const eng::Ray ray = eng::Camera::Main()->ScreenPointToRay(ButtonCentre());
  const float t = (0.1f - ray.origin.y) / ray.direction.y;
  under->transform().SetPosition(ray.origin + ray.direction * t + glm::vec3(0, 0, 0.3f));
  Frames(1);
  eng::RaycastHit hit;
  ASSERT_TRUE(physics->Raycast(ray.origin, ray.direction, 300, hit));
  ASSERT_EQ(hit.gameObject(), under->gameObject());

  MergeGateController* seated = GateOn(under);
  const int before = Gates();
  Tap(ButtonCentre());
  EXPECT_EQ(Gates(), before + 1);
  EXPECT_EQ(engine->GetStore().GetFloat(game::Data::TotalCurrency, 0), 950);
  EXPECT_EQ(MergeAreaController::instance->selectedObject.get(), nullptr);
  EXPECT_EQ(GateOn(under), seated);
  EXPECT_EQ(under->GetTempRemovedGate(), nullptr);
  EXPECT_EQ(seated->GetState(), PieceState::notSelected);
  EXPECT_TRUE(Errors().empty()) << Errors();
}

// The button is on exactly when the money pays the price (50) and a slot is free.
TEST_F(MergeGateLevel, TheButtonIsOnWhenTheMoneyPaysAndASlotIsFree) {
  const struct {
    float money;
    int filled;  // slots 01.. with a gate, of 12
    bool on;
  } cases[] = {{50, 0, true}, {49, 0, false}, {1000, 11, true}, {1000, 12, false}, {49, 11, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.money) + " money, " + std::to_string(c.filled) + " filled");
    std::vector<std::pair<std::string, int>> gates;
    for (int i = 1; i <= c.filled; ++i)
      gates.push_back({(i < 10 ? "Slot0" : "Slot") + std::to_string(i), i % 5});
    std::filesystem::remove_all(dir);
    Play(c.money, gates);
    EXPECT_EQ(ButtonOn(), c.on);
    Tap(ButtonCentre());
    EXPECT_EQ(Gates(), c.filled + (c.on ? 1 : 0));
    EXPECT_EQ(engine->GetStore().GetFloat(game::Data::TotalCurrency, 0), c.money - (c.on ? 50 : 0));
  }
}

// A slot whose gate is being dragged is not free: a purchase takes another or
// none, the button goes off, and a merge frees a slot once it lands.
TEST_F(MergeGateLevel, ADraggedGatesSlotIsNotFreeAndAMergeFreesOne) {
  std::vector<std::pair<std::string, int>> gates;
  for (int i = 1; i <= 11; ++i)
    gates.push_back({(i < 10 ? "Slot0" : "Slot") + std::to_string(i), i <= 2 ? 0 : 1});
  Play(1000, gates);  // Slot01 and Slot02 version one, the rest two, Slot12 free
  HolderController *first = Slot("Grid/Slot01"), *second = Slot("Grid/Slot02"), *last = Slot("Grid/Slot12");
  ASSERT_TRUE(ButtonOn());
  PressOn(first);
  ASSERT_NE(MergeAreaController::instance->selectedObject.get(), nullptr);
  EXPECT_FALSE(first->IsHolderAvailable());
  // A purchase in the middle of the drag, as a second finger would make it.
  MergeAreaController::instance->CreateNewGate();
  Frames(10);
  EXPECT_NE(GateOn(last), nullptr);
  EXPECT_EQ(first->GetTempRemovedGate(), MergeAreaController::instance->selectedObject.get());
  EXPECT_EQ(MergeAreaController::instance->FindEmptyMergeArea(), nullptr);
  EXPECT_FALSE(ButtonOn());

  HoldOver(second->gameObject());
  auto* dragged = MergeAreaController::instance->selectedObject->GetComponent<MergeGateController>();
  EXPECT_EQ(dragged->GetState(), PieceState::onMergeSpot);
  Release();
  EXPECT_TRUE(first->IsHolderAvailable());  // cleared at the drop
  EXPECT_FALSE(ButtonOn());                 // on when the merge lands, not before
  Frames(10);
  EXPECT_EQ(GateOn(second)->GetAvailableVersion(), 1);
  EXPECT_TRUE(ButtonOn());
  EXPECT_TRUE(Errors().empty()) << Errors();
}

// Which pointer branch a press takes: the tap that leaves the start screen
// lifts nothing under it, the next one lifts; the drag holds the gate at depth 15, lights a lane it is over
// and puts the lane back when it leaves; a release over nothing sends it home.
TEST_F(MergeGateLevel, PointerBranchesFollowTheScreenAndTheDrag) {
  Play(1000, {{"Slot05", 0}}, false);
  HolderController* slot = Slot("Grid/Slot05");
  MergeGateController* gate = GateOn(slot);
  ASSERT_NE(gate, nullptr);

  Frames(10);  // the rebuilt gate has seated
  PressOn(slot);
  Release();
  ASSERT_TRUE(game::PanelManager::IsPanelActive<game::GamePlayPanel>());
  EXPECT_EQ(MergeAreaController::instance->selectedObject.get(), nullptr);
  EXPECT_EQ(GateOn(slot), gate);
  EXPECT_EQ(gate->GetState(), PieceState::notSelected);

  PressOn(slot);
  ASSERT_EQ(MergeAreaController::instance->selectedObject.get(), gate->gameObject());
  EXPECT_EQ(gate->GetState(), PieceState::selected);
  EXPECT_EQ(gate->gameObject()->Parent(), nullptr);

  HolderController* lane = Slot("Track/Lane02");
  auto* pad = lane->gameObject()->GetComponent<eng::MeshRenderer>();
  HoldOver(lane->gameObject());
  const eng::Camera* cam = eng::Camera::Main();
  const glm::vec3 forward = cam->transform().Forward();
  EXPECT_NEAR(glm::dot(gate->transform().Position() - cam->transform().Position(), forward), 15, 1e-3);
  EXPECT_EQ(gate->GetState(), PieceState::onAvailableSpot);
  EXPECT_TRUE(gate->ShowsGreen());
  EXPECT_TRUE(lane->IsDetected());
  EXPECT_EQ(pad->GetMaterialInstance()->color, glm::vec4(0, 1, 0, 130.0f / 255));

  HoldOver(engine->Find("World/Ground"));  // far from every holder
  EXPECT_EQ(gate->GetState(), PieceState::selected);
  EXPECT_FALSE(gate->ShowsGreen() || gate->ShowsRed());
  EXPECT_FALSE(lane->IsDetected());
  EXPECT_EQ(pad->GetMaterialInstance()->GetTexture("_BaseMap"), "HolderPad");

  Release();
  EXPECT_EQ(MergeAreaController::instance->selectedObject.get(), nullptr);
  Frames(10);
  EXPECT_EQ(GateOn(slot), gate);
  EXPECT_EQ(gate->gameObject()->Parent(), slot->gameObject());
  EXPECT_TRUE(gate->CanBePickedUp());
  EXPECT_TRUE(Errors().empty()) << Errors();
}

}  // namespace
