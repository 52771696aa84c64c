#pragma once
#include <string>

#include "engine/core/GameEvent.h"
#include "engine/data/OperationVisitor.h"
#include "engine/scene/Component.h"

namespace game {

// On a spoiler gate's hook: its clip says when the spoiler reaches the car
// ("ThrowSpolierEvent"), and the spoiler gates hear it through OnSpoilerAdd.
class SpoilerAddController : public eng::Component {
 public:
  ENG_TYPE(SpoilerAddController)
  void VisitOperations(eng::OperationVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  void ThrowSpolierEvent();

  static inline eng::GameEvent<> OnSpoilerAdd;

 private:
  eng::Connection clipEvents_;
};

}  // namespace game
