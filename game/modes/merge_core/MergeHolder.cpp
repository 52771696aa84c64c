/*
 * Keeps track of the gate a grid slot holds, mirrors it into the saved preferences and rebuilds it
 * from there on the first frame. A pick-up moves the gate from currentGate to tempRemovedGate and
 * leaves the saved pair alone; SetCurrentObject ends that interim state when a piece is seated or
 * the slot is cleared, and writes the new pair. In-game holders also swap their material for a
 * drag highlight, with isDetected marking that it is on.
 */
#include "game/modes/merge_core/MergeHolder.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/world/MeshRenderer.h"
#include "game/core/Data.h"
#include "game/modes/merge_core/MergePiece.h"

namespace game {
namespace {

constexpr const char* kBaseMap = "_BaseMap";
constexpr float kHighlightAlpha = 130.0f / 255;

}  // namespace

void MergeHolder::VisitFields(eng::FieldVisitor& v) {
  v.Field("holderType", holderType);
  v.Field("localPosition", localPosition);
  v.Field("gateScale", gateScale);
  v.Field("currentGate", currentGate);
  v.Field("tempRemovedGate", tempRemovedGate);
  v.Field("isDetected", isDetected);
}

// The base map is read before a highlight can replace it, since ResetMaterial needs it back.
// OnFirstFrame comes before RestoreSaved, so a pair stored by the hook is restored in the same
// call.
void MergeHolder::Start() {
  if (holderType == HolderType::inGame && HighlightsInGame())
    if (auto* r = gameObject()->GetComponent<eng::MeshRenderer>())
      if (eng::Material* m = r->GetMaterialInstance()) texture = m->GetTexture(kBaseMap);
  OnFirstFrame();
  RestoreSaved();
}

const std::string& MergeHolder::SaveKey() const { return gameObject()->Name(); }

bool MergeHolder::RestoreSaved() {
  const eng::Store::Pair saved = Data::Prefs().GetPair(SaveKey());
  if (saved.first == 0 && saved.second == 0) return true;
  // A damaged or foreign store must not index past the versions or make the wrong type.
  const auto whole = [](float f, int hi) { return f >= 1 && f <= float(hi) && std::floor(f) == f; };
  // With one type and five versions, [1, 3] passes and becomes type 0, version 2, while [1, 2.5]
  // and [1, 6] are refused. NaN fails the first comparison.
  if (!whole(saved.first, TypeCount()) || !whole(saved.second, VersionCount())) {
    eng::Log::Error(
        fmt::format("Holder \"{}\": saved [{}, {}] names no object (type 1 to {}, version 1 to {}); the "
                    "holder stays empty",
                    gameObject()->Path(), saved.first, saved.second, TypeCount(), VersionCount()));
    return false;
  }
  MergePiece* piece = MakeSavedObject(int(saved.first) - 1, int(saved.second) - 1);
  if (!piece) return false;
  // Starting from zero keeps ChangeScale from returning early on a template that already has the
  // target scale. The new piece is in state notSelected, so GatePlaced seats it here.
  piece->transform().SetLocalScale(glm::vec3(0));
  piece->GatePlaced(gameObject());
  OnRestored(*piece);
  return true;
}

eng::GameObject* MergeHolder::IsHolderSelectable() {
  // These tests must come first: piece->IsSelectable() is not a plain query, it lifts the piece
  // and unparents it.
  if (!currentGate || gameObject()->ChildCount() != 1 || RefusesPickUp()) return nullptr;
  auto* piece = currentGate->GetComponent<MergePiece>();
  if (!piece || !piece->IsSelectable()) return nullptr;
  HolderSelected();
  return tempRemovedGate.get();
}

void MergeHolder::HolderSelected() {
  // Remembering the lifted gate keeps IsHolderAvailable false during the drag, so the slot is not
  // given away while its piece may still come back.
  if (currentGate) tempRemovedGate = currentGate.get();
  currentGate = nullptr;
  if (holderType != HolderType::inGame) return;
  ResetMaterial();
  if (auto* r = gameObject()->GetComponent<eng::MeshRenderer>()) r->SetEnabled(true);
}

void MergeHolder::SetCurrentObject(eng::GameObject* gate) {
  tempRemovedGate = nullptr;
  currentGate = gate;
  MergePiece* piece = gate ? gate->GetComponent<MergePiece>() : nullptr;
  if (holderType == HolderType::inGame && gate) {
    // The highlight is taken off before the renderer is hidden, so the slot has its normal look
    // when HolderSelected shows it again.
    ResetMaterial();
    if (auto* r = gameObject()->GetComponent<eng::MeshRenderer>()) r->SetEnabled(false);
  }
  Data::Prefs().SetPair(SaveKey(), piece ? eng::Store::Pair{float(piece->TypeIndex() + 1),
                                                            float(piece->GetAvailableVersion() + 1)}
                                         : eng::Store::Pair{0, 0});
}

void MergeHolder::ChangeMaterial() {
  // The colour is chosen once per highlight; later calls return here until ResetMaterial clears
  // isDetected.
  if (isDetected || !HighlightsInGame()) return;
  auto* r = gameObject()->GetComponent<eng::MeshRenderer>();
  eng::Material* m = r ? r->GetMaterialInstance() : nullptr;
  if (!m) return;
  m->SetTexture(kBaseMap, "");
  m->color = currentGate ? glm::vec4(1, 0, 0, kHighlightAlpha) : glm::vec4(0, 1, 0, kHighlightAlpha);
  isDetected = true;
}

void MergeHolder::ResetMaterial() {
  if (!isDetected) return;
  auto* r = gameObject()->GetComponent<eng::MeshRenderer>();
  if (eng::Material* m = r ? r->GetMaterialInstance() : nullptr) {
    m->SetTexture(kBaseMap, texture);
    m->color = glm::vec4(glm::vec3(65.0f / 255), kHighlightAlpha);
  }
  isDetected = false;
}

}  // namespace game
