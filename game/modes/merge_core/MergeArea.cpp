/*
 * Turns pointer input into moves of merge pieces between holders. Start collects the holders, and
 * LateUpdate then follows one drag through three fields: a press sets selectedObject, each held
 * frame lets the piece move itself and report the area it found, and the release hands that area
 * to the piece and clears all three. The same GatePlaced call seats newly bought pieces, which
 * InstantiateGate makes at a free holder.
 */
#include "game/modes/merge_core/MergeArea.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/Camera.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/PanelManager.h"

namespace game {
namespace {

// Null for a missing object, another tag or a tagged object without the component, so callers need
// only one test.
MergeHolder* AsHolder(eng::GameObject* go) {
  return go && go->CompareTag("Holder") ? go->GetComponent<MergeHolder>() : nullptr;
}

}  // namespace

void MergeArea::Start() {
  InsantiateHolders();
  OnHoldersCollected();
}

void MergeArea::InsantiateHolders() {
  // Makes a repeated call rebuild the list and not add each holder twice.
  holders.clear();
  for (eng::GameObject* go : GetEngine().FindGameObjectsWithTag("Holder"))
    if (auto* h = go->GetComponent<MergeHolder>()) holders.emplace_back(h);
}

MergeHolder* MergeArea::FindEmptyMergeArea() const {
  // The type test leaves out inGame holders, so a bought piece never lands on one.
  for (const auto& h : holders)
    if (h && h->GetHolderType() == HolderType::mergeArea && h->IsHolderAvailable()) return h.get();
  return nullptr;
}

MergePiece* MergeArea::InstantiateGate(const std::string& templateName, MergeHolder& target, int version) {
  eng::GameObject* go =
      GetEngine().Instantiate(templateName, target.transform().Position(), glm::quat(1, 0, 0, 0));
  if (!go) return nullptr;  // the loader said why
  auto* piece = go->GetComponent<MergePiece>();
  if (!piece) {
    eng::Log::Error("Merge area \"" + gameObject()->Path() + "\": template \"" + templateName +
                    "\" has no merge piece; nothing bought");
    GetEngine().Destroy(go);
    return nullptr;
  }
  go->GetTransform().SetLocalScale(glm::vec3(0));
  piece->ActivateGate(version);
  piece->GatePlaced(target.gameObject());
  return piece;
}

MergePiece* MergeArea::CreateNewGate(const std::string& templateName) {
  MergeHolder* h = FindEmptyMergeArea();
  return h ? InstantiateGate(templateName, *h, 0) : nullptr;
}

void MergeArea::LateUpdate() {
  const eng::Input& in = GetEngine().GetInput();
  const eng::Camera* cam = eng::Camera::Main();
  const eng::UiSystem* ui = eng::UiSystem::Current();
  // A press that fails this test falls through to the held branch, which does nothing while no
  // object is selected.
  if (in.GetMouseButtonDown() && PanelManager::IsPanelActive<GamePlayPanel>() &&
      !(ui && ui->IsPointerOverUi())) {
    eng::PhysicsWorld* physics = eng::PhysicsWorld::For(GetEngine());
    if (!cam || !physics) return;
    const eng::Ray ray = cam->ScreenPointToRay(in.MousePosition());
    eng::RaycastHit hit;
    if (!physics->Raycast(ray.origin, ray.direction, MergePiece::kRayLength, hit)) return;
    if (MergeHolder* h = AsHolder(hit.gameObject())) {
      // This may come back null, and then the held and release branches do nothing. The hook below
      // runs either way, after selectedObject is set.
      selectedObject = h->IsHolderSelectable();
      OnHolderPressed(*h);
    }
  } else if (in.GetMouseButton()) {
    if (!selectedObject || !cam) return;
    auto* piece = selectedObject->GetComponent<MergePiece>();
    if (!piece) return;
    const glm::vec2 at = in.MousePosition();
    detectedArea = piece->MoveGate(at.x, at.y, cam->ScreenPointToRay(at).direction);
    MergeHolder* now = AsHolder(detectedArea.get());
    if (now && now->GetHolderType() == HolderType::inGame) now->ChangeMaterial();
    MergeHolder* before = AsHolder(previousDetectedArea.get());
    // Dragging from one inGame holder to another changes the new one and resets the old one. While
    // the pointer stays on the same holder, the before != now test keeps its changed material.
    if (before && before != now && before->GetHolderType() == HolderType::inGame) before->ResetMaterial();
    previousDetectedArea = detectedArea.get();
  } else if (in.GetMouseButtonUp() && selectedObject) {
    // The piece gets the area found by the last held frame; no new search is made on release.
    if (auto* piece = selectedObject->GetComponent<MergePiece>()) piece->GatePlaced(detectedArea.get());
    selectedObject = nullptr;
    detectedArea = nullptr;
    previousDetectedArea = nullptr;
  }
}

}  // namespace game
