/*
 * Gives the shared merge piece its gate look and sounds: each version picks a number material and
 * a mesh colour from lists filled in by content. The base class decides when the version changes
 * and calls ShowVersion; sounds go through the mode's game controller and are skipped when there
 * is none.
 */
#include "game/modes/merge_gate/MergeGateController.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/world/MeshRenderer.h"
#include "game/modes/merge_gate/MergeGateGameController.h"

namespace game {

void MergeGateController::VisitFields(eng::FieldVisitor& v) {
  MergePiece::VisitFields(v);
  v.Field("levelTextObject", levelTextObject);
  v.Field("gateMesh", gateMesh);
  v.Field("levelTextMaterials", levelTextMaterials);
  v.Field("objectMaterials", objectMaterials);
}

void MergeGateController::VisitVersion(eng::FieldVisitor& v) {
  // By name ("two"); a value outside the names stays a number in the dump.
  if (availableVersion < 0 || availableVersion >= kVersions) return MergePiece::VisitVersion(v);
  // The name is visited through a local copy and written back, so a visitor that loads values can
  // change the version: 2 is shown as "three", and "three" read in gives 2.
  auto named = AvailableVersions(availableVersion);
  v.Field("availableVersion", named);
  availableVersion = int(named);
}

// The number and the colour are handled separately, so one missing entry still lets the other
// show. Indexes are 0-based, the logged versions 1-based.
void MergeGateController::ShowVersion(int version) {
  const size_t i = size_t(version);
  // Missing content skips the look, never the merge.
  auto* text = levelTextObject ? levelTextObject->GetComponent<eng::MeshRenderer>() : nullptr;
  if (text && i < levelTextMaterials.size() && levelTextMaterials[i])
    text->SetMaterial(0, levelTextMaterials[i].get());
  else
    eng::Log::Error("Gate \"" + gameObject()->Path() + "\": no level number material for version " +
                    std::to_string(version + 1));
  auto* mesh = gateMesh ? gateMesh->GetComponent<eng::MeshRenderer>() : nullptr;
  eng::Material* m = mesh ? mesh->GetMaterialInstance() : nullptr;
  if (m && i < objectMaterials.size())
    m->color = glm::vec4(objectMaterials[i], 1);
  else
    eng::Log::Error("Gate \"" + gameObject()->Path() + "\": no gate mesh colour for version " +
                    std::to_string(version + 1));
}

void MergeGateController::OnPickedUp() {
  if (auto* gc = MergeGateGameController::instance.get()) gc->Play(gc->gateSelectSound.get(), this);
}

void MergeGateController::OnDropStarted() {
  if (auto* gc = MergeGateGameController::instance.get()) gc->Play(gc->gateDropSound.get(), this);
}

}  // namespace game
