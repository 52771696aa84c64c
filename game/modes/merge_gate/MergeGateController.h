#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/GameEvent.h"
#include "engine/world/Material.h"
#include "game/modes/merge_core/MergePiece.h"

namespace game {

// A merge gate: versions one to five, shown by a number material on the level
// object and a colour on the mesh; pick-up and drop sounds of the mode's controller.
class MergeGateController : public MergePiece {
 public:
  ENG_TYPE(MergeGateController)
  enum class AvailableVersions { one = 0, two, three, four, five };
  static constexpr int kVersions = 5;
  void VisitFields(eng::FieldVisitor& v) override;

  [[nodiscard]] int VersionCount() const override { return kVersions; }

  // A placement or a merge completed.
  static inline eng::GameEvent<> OnGateObjectPlaced;

  eng::Ref<eng::GameObject> levelTextObject;
  eng::Ref<eng::GameObject> gateMesh;
  std::vector<eng::Ref<eng::Material>> levelTextMaterials;
  std::vector<glm::vec3> objectMaterials;  // mesh colours by version

 protected:
  void VisitVersion(eng::FieldVisitor& v) override;
  void ShowVersion(int version) override;
  void RaisePlaced() override { OnGateObjectPlaced.Raise(); }
  void OnPickedUp() override;
  void OnDropStarted() override;
};

}  // namespace game

template <>
struct eng::EnumTraits<game::MergeGateController::AvailableVersions> {
  static constexpr std::string_view names[] = {"one", "two", "three", "four", "five"};
};
