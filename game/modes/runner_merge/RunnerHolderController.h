#pragma once
#include "engine/data/FieldVisitor.h"
#include "game/modes/merge_core/MergeHolder.h"

namespace game {

// One slot of the runner merge grid. Its name is saved data: the key of its
// contents and, with "0" appended, of its base mark; its first two digits are
// the number of its light under the manager's Grid. A merge-area holder that
// is its type's base (the equipped object sits on it) refuses pick-ups; a press
// on it unequips.
class RunnerHolderController : public MergeHolder {
 public:
  ENG_TYPE(RunnerHolderController)
  void VisitFields(eng::FieldVisitor& v) override;
  void Awake() override;

  // Saves the base mark (1 or 0), switches the light, and on true reports
  // this holder to the manager as the base of its object's type.
  void SetBaseHolder(bool baseBool);
  // Reads the base mark (default 0) and switches the light to match.
  [[nodiscard]] bool GetBaseHolder();
  void SetLight(bool baseBool);
  void BaseReport();
  void BaseReportStart();
  // Unequips: the mark cleared, and the object's type back to equipped level 1.
  void Back2theArea();

  // No drag highlight in this mode.
  void ChangeMaterial() override {}
  void ResetMaterial() override {}

 protected:
  [[nodiscard]] bool RefusesPickUp() override { return GetBaseHolder(); }
  [[nodiscard]] bool HighlightsInGame() const override { return false; }
  [[nodiscard]] int TypeCount() const override { return 2; }
  [[nodiscard]] int VersionCount() const override { return 6; }
  MergePiece* MakeSavedObject(int type, int version) override;
  void OnRestored(MergePiece& piece) override;

 private:
  void ReportType(eng::GameObject* object);
};

}  // namespace game
