#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "game/modes/merge_core/MergePiece.h"

namespace game {

// One runner merge object: two types, six versions (children 0 to 5, the last
// child holding the level label). Dropped on an in-game holder it equips: it
// goes back to its grid holder, which becomes its type's base holder.
class RunnerMergeGateController : public MergePiece {
 public:
  ENG_TYPE(RunnerMergeGateController)
  enum class ObjectTypes { ObjectType1 = 0, ObjectType2 = 1 };
  enum class AvailableVersions { one = 0, two = 1, three = 2, four = 3, five = 4, six = 5 };
  static constexpr int kVersions = 6;

  void VisitFields(eng::FieldVisitor& v) override;

  // Unequips the type: its equipped level back to 1, ResetSkin raised.
  void ResetSkinFunc();

  [[nodiscard]] int VersionCount() const override { return kVersions; }
  [[nodiscard]] int TypeIndex() const override { return int(objectType); }

  static inline eng::GameEvent<> OnGateObjectPlaced;
  // The equipped level of a type changed.
  static inline eng::GameEvent<ObjectTypes> ResetSkin;

  ObjectTypes objectType = ObjectTypes::ObjectType1;

 protected:
  [[nodiscard]] float DragDepth() const override { return 7; }
  void ShowVersion(int version) override;
  void RaisePlaced() override { OnGateObjectPlaced.Raise(); }
  void OnPickedUp() override;
  [[nodiscard]] bool CanMergeWith(const MergePiece& other) const override;
  [[nodiscard]] PieceState ClassifyInGame(MergeHolder& holder) const override;
  bool DropOnInGame(MergeHolder& holder) override;
  void OnRefusedDrop() override;
  void OnMergeStarted() override;
  void OnMergeLanded() override;

 private:
  void SaveEquippedLevel(int level);

  bool reportedLayout_ = false;
};

}  // namespace game

template <>
struct eng::EnumTraits<game::RunnerMergeGateController::ObjectTypes> {
  static constexpr std::string_view names[] = {"ObjectType1", "ObjectType2"};
};
template <>
struct eng::EnumTraits<game::RunnerMergeGateController::AvailableVersions> {
  static constexpr std::string_view names[] = {"one", "two", "three", "four", "five", "six"};
};
