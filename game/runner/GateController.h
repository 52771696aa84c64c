#pragma once
#include <string>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"
#include "engine/world/Material.h"
#include "engine/world/MeshRenderer.h"
#include "game/runner/GateBuffType.h"

namespace game {

class DoubleGateManager;

// A numeric gate: shows its signed amount over the buff name, grows with every
// projectile that hits it, and shrinks away once the car takes it.
class GateController : public eng::Component {
 public:
  ENG_TYPE(GateController)
  void VisitFields(eng::FieldVisitor& v) override;
  void Awake() override;

  [[nodiscard]] bool IsDeactivated() const { return isDeactivated; }
  [[nodiscard]] float GetBuffAmount() const { return BuffAmount; }
  [[nodiscard]] GateBuffType GetGateBuffType() const { return currentGateBuffType; }
  // A projectile's hit: add with a pulse.
  void BuffGateAmount(float amount);
  // For a caller that calls every frame: adds at most once per cooldown.
  void BuffGateAmount(float cooldown, float amount);
  void DeactivateGate(bool shouldShowEffects);

  // "FireRate" -> "Fire Rate".
  [[nodiscard]] static std::string ParseGateBuffName(const std::string& curGateName);

  bool editOnEditor = false;
  GateBuffType currentGateBuffType = GateBuffType::Power;
  float BuffAmount = 0;
  bool shouldIncreaseAmountPerLevel = false;
  int numOfIncreasePerLevel = 4;
  float increasePerLevelMultiplier = 1;
  eng::Ref<eng::Text> GateText;
  float gateAmountTimer = 0;
  eng::Ref<eng::Material> GatePositiveMaterial, GateNegativeMaterial;
  eng::Ref<eng::Material> GatePositiveGradientMaterial, GateNegativeGradientMaterial;
  eng::Ref<eng::GameObject> PositiveModel, NegativeModel;
  eng::Ref<eng::MeshRenderer> GradientMeshRenderer;
  eng::TemplateRef GateParticle;
  bool isDoubleGate = false;
  eng::Ref<DoubleGateManager> doubleGateManager;
  bool isDeactivated = false;

 private:
  void AssignGateText();
  void AssignGateModel();
  void IncreaseGateAmountPerLevel(int level, float multiplier);
};

}  // namespace game
