/*
 * Keeps three records of a slot's base state in step: the saved mark, the light under the
 * manager's Grid, and the manager's reference to the base holder of each object type.
 * SetBaseHolder writes the mark and GetBaseHolder reads it, and both set the light on the way.
 * MakeSavedObject has the manager build a saved object again, and OnRestored reports a marked slot
 * to the manager once more.
 */
#include "game/modes/runner_merge/RunnerHolderController.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/Data.h"
#include "game/modes/runner_merge/RunnerHolderRecord.h"
#include "game/modes/runner_merge/RunnerMergeAreaController.h"
#include "game/modes/runner_merge/RunnerMergeGameManager.h"
#include "game/modes/runner_merge/RunnerMergeGateController.h"

namespace game {

void RunnerHolderController::VisitFields(eng::FieldVisitor& v) {
  MergeHolder::VisitFields(v);
  v.Field("currentGate", currentGate);
  v.Field("tempRemovedGate", tempRemovedGate);
}

void RunnerHolderController::Awake() {
  // The very first start of the game: nothing equipped, both types at level 1.
  eng::Store& s = Data::Prefs();
  // IngameObjectSaved is the guard: the first in-game holder to wake writes the defaults and sets
  // it to 1, so later holders and later starts leave the saved levels alone.
  if (holderType == HolderType::inGame && s.GetInt(Data::IngameObjectSaved, 0) == 0) {
    s.SetInt(Data::IngameWeapon, 1);
    s.SetInt(Data::IngameMetal, 1);
    s.SetInt(Data::IngameObjectSaved, 1);
  }
}

void RunnerHolderController::SetBaseHolder(bool baseBool) {
  // The holder named "05" keeps its mark under "050".
  Data::Prefs().SetInt(RunnerHolderRecord::BaseKey(gameObject()->Name()), baseBool ? 1 : 0);
  SetLight(baseBool);
  // Clearing the mark reports nothing, so the manager's reference stays as it was.
  if (baseBool) BaseReport();
}

// Reading has a side effect: the light is switched each time, also when RefusesPickUp asks.
bool RunnerHolderController::GetBaseHolder() {
  const bool on = Data::Prefs().GetInt(RunnerHolderRecord::BaseKey(gameObject()->Name()), 0) == 1;
  SetLight(on);
  return on;
}

void RunnerHolderController::SetLight(bool baseBool) {
  const RunnerMergeGameManager* manager = RunnerMergeGameManager::instance.get();
  // Without a manager the grid is null, which the record answers with an error line.
  RunnerHolderRecord::SetLight(manager ? manager->Grid.get() : nullptr, gameObject()->Name(), baseBool);
}

void RunnerHolderController::ReportType(eng::GameObject* object) {
  RunnerMergeGameManager* manager = RunnerMergeGameManager::instance.get();
  if (!manager) return;
  // Only the first type's tag is tested, so a null object or one with another tag is reported as
  // type 2.
  if (object && object->CompareTag(Data::ObjectType1))
    manager->currentObjectType1 = gameObject();
  else
    manager->currentObjectType2 = gameObject();
}

void RunnerHolderController::BaseReport() {
  // The object being dropped; the one seated here when no drag is running.
  const RunnerMergeAreaController* area = RunnerMergeAreaController::instance.get();
  eng::GameObject* dragged = area ? area->selectedObject.get() : nullptr;
  ReportType(dragged ? dragged : currentGate.get());
}

void RunnerHolderController::BaseReportStart() { ReportType(gameObject()->GetChild(0)); }

void RunnerHolderController::Back2theArea() {
  // The mark goes first, so it is cleared even when no object is found below.
  SetBaseHolder(false);
  eng::GameObject* object = currentGate ? currentGate.get() : gameObject()->GetChild(0);
  auto* piece = object ? object->GetComponent<RunnerMergeGateController>() : nullptr;
  if (!piece) {
    // A mark restored over an empty holder: nothing to unequip.
    eng::Log::Error("Runner merge holder \"" + gameObject()->Path() +
                    "\" was marked as a base but holds no object; the mark is cleared");
  } else {
    piece->ResetSkinFunc();
  }
  // Reached on both paths, so a mark cleared over an empty holder is saved too.
  Data::Prefs().Save();
}

MergePiece* RunnerHolderController::MakeSavedObject(int type, int version) {
  RunnerMergeGameManager* manager = RunnerMergeGameManager::instance.get();
  if (!manager) {
    eng::Log::Error("Runner merge holder \"" + gameObject()->Path() +
                    "\": no RunnerMergeGameManager to make its saved object; it stays empty");
    return nullptr;
  }
  // Versions count from 0 and levels from 1: type 0, version 2 asks for ObjectType1 at level 3,
  // which CreatedObject turns back into index 2.
  eng::GameObject* go = manager->CreatedObject(type == 0 ? Data::ObjectType1 : Data::ObjectType2, version + 1,
                                               transform().Position());
  return go ? go->GetComponent<MergePiece>() : nullptr;
}

// An in-game holder stops at the first test, so its mark is not read and no light is looked up for
// it.
void RunnerHolderController::OnRestored(MergePiece& /*piece*/) {
  if (holderType == HolderType::mergeArea && GetBaseHolder()) BaseReportStart();
}

}  // namespace game
