/*
 * Adds the runner level's own rules to MergePiece: the look of each version, which pieces merge,
 * and what a drop on an in-game holder does. Versions count from 0 in the code, while the label
 * and the saved equipped level count from 1, so version 2 shows and saves as 3. Equipping runs
 * through DropOnInGame and a finished merge through OnMergeLanded. Both end in SaveEquippedLevel,
 * which writes the preference before it raises ResetSkin, so a listener reading the preference
 * finds the new level.
 */
#include "game/modes/runner_merge/RunnerMergeGateController.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/Data.h"
#include "game/core/Morvik.h"
#include "game/modes/runner_merge/RunnerHolderController.h"
#include "game/modes/runner_merge/RunnerHolderRecord.h"
#include "game/modes/runner_merge/RunnerMergeGameManager.h"

namespace game {

void RunnerMergeGateController::VisitFields(eng::FieldVisitor& v) {
  MergePiece::VisitFields(v);
  v.Field("objectType", objectType);
  // The int passes through a local enum so the visitor handles it as a named version. The copy
  // back carries a value written by the visitor into the field.
  auto version = AvailableVersions(availableVersion);
  v.Field("availableVersion", version);
  availableVersion = int(version);
  v.Field("currentState", currentState);
  v.Field("isSelectable", isSelectable);
  v.Field("currentHolder", currentHolder);
  v.Field("lastHolder", lastHolder);
}

void RunnerMergeGateController::ShowVersion(int version) {
  eng::GameObject* go = gameObject();
  const size_t count = go->ChildCount();
  // Six version children and the label holder after them.
  if (count < size_t(kVersions) + 1) {
    // One flag covers both layout errors, so an object logs at most one of them however often its
    // look is refreshed.
    if (!reportedLayout_)
      eng::Log::Error("Runner merge object \"" + go->Path() + "\" has " + std::to_string(count) +
                      " children, needs " + std::to_string(kVersions) +
                      " versions and a label holder; its look is not changed");
    reportedLayout_ = true;
    return;
  }
  // The loop stops before the last child, which leaves the label holder's active state alone.
  for (size_t i = 0; i + 1 < count; ++i) go->GetChild(i)->SetActive(i == size_t(version));
  eng::GameObject* labelHolder = go->GetChild(count - 1);
  eng::Text* label = labelHolder->GetChild(0) ? labelHolder->GetChild(0)->GetComponent<eng::Text>() : nullptr;
  if (label)
    label->text = std::to_string(version + 1);
  else if (!reportedLayout_) {
    reportedLayout_ = true;
    eng::Log::Error("Runner merge object \"" + go->Path() +
                    "\": the last child's first child has no Text label");
  }
}

void RunnerMergeGateController::OnPickedUp() { Morvik::VibrateSoft(); }

bool RunnerMergeGateController::CanMergeWith(const MergePiece& other) const {
  return other.TypeIndex() == TypeIndex() && MergePiece::CanMergeWith(other);
}

PieceState RunnerMergeGateController::ClassifyInGame(MergeHolder& /*holder*/) const {
  // With nothing saved the equipped level reads 0, so even version 0 counts as available. With 3
  // saved, version 2 (level 3) is refused and version 3 (level 4) is accepted.
  const int equipped = Data::Prefs().GetInt(RunnerHolderRecord::EquippedKey(TypeIndex()), 0);
  return equipped < availableVersion + 1 ? PieceState::onAvailableSpot : PieceState::onNotAvailableSpot;
}

bool RunnerMergeGateController::DropOnInGame(MergeHolder& /*holder*/) {
  auto* home = lastHolder ? lastHolder->GetComponent<RunnerHolderController>() : nullptr;
  // Leaves before any state has changed, so a false result means the piece is as it was.
  if (!home) return false;
  currentHolder = lastHolder.get();
  lastHolder = nullptr;
  home->SetCurrentObject(gameObject());
  if (RunnerMergeGameManager* manager = RunnerMergeGameManager::instance.get()) {
    eng::GameObject* before = objectType == ObjectTypes::ObjectType1 ? manager->currentObjectType1.get()
                                                                     : manager->currentObjectType2.get();
    // The old base is cleared before the new one is set. Both can be the same holder, and the
    // reverse order would leave it unmarked.
    if (auto* old = before ? before->GetComponent<RunnerHolderController>() : nullptr)
      old->SetBaseHolder(false);
  }
  home->SetBaseHolder(true);
  // Straight back: the seating tweens take no time, their completion runs as usual.
  Seat(*home, true, 0);
  SaveEquippedLevel(availableVersion + 1);
  Morvik::VibrateHard();
  return true;
}

void RunnerMergeGateController::OnRefusedDrop() { Morvik::VibrateThreeTimes(); }

void RunnerMergeGateController::OnMergeStarted() { Morvik::VibrateHard(); }

void RunnerMergeGateController::OnMergeLanded() {
  auto* holder = currentHolder ? currentHolder->GetComponent<RunnerHolderController>() : nullptr;
  // A merge changes the equipped level only when it lands on the type's base holder; merges
  // elsewhere on the grid leave the preference alone.
  if (holder && holder->GetBaseHolder()) SaveEquippedLevel(availableVersion + 1);
}

void RunnerMergeGateController::ResetSkinFunc() { SaveEquippedLevel(1); }

void RunnerMergeGateController::SaveEquippedLevel(int level) {
  Data::Prefs().SetInt(RunnerHolderRecord::EquippedKey(TypeIndex()), level);
  ResetSkin.Raise(objectType);
}

}  // namespace game
