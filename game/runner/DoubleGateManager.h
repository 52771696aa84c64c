#pragma once
#include <vector>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace game {

// Gates side by side of which only one may be taken.
class DoubleGateManager : public eng::Component {
 public:
  ENG_TYPE(DoubleGateManager)
  void VisitFields(eng::FieldVisitor& v) override { v.Field("Gates", Gates); }
  void Start() override;
  // Every gate but the chosen one loses its box collider.
  void DeactivateGates(eng::GameObject* chosenGate);

  std::vector<eng::Ref<eng::GameObject>> Gates;
};

}  // namespace game
