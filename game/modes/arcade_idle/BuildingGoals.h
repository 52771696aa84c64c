#pragma once
#include "engine/data/Asset.h"
#include "engine/data/FieldVisitor.h"
#include "game/modes/arcade_idle/ArcadeIdleResources.h"

namespace game {

// A building's goal as a shared record. Kept for content; the mode reads the
// consumer zones' own needs.
class BuildingGoals : public eng::Asset {
 public:
  ENG_TYPE(BuildingGoals)
  void VisitFields(eng::FieldVisitor& v) override {
    v.Field("resourcePrefab", resourcePrefab);
    v.Field("need", need);
  }

  eng::Ref<ArcadeIdleResources> resourcePrefab;
  int need = 0;
};

}  // namespace game
