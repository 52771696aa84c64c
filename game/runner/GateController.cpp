/*
 * Holds a gate's signed amount, keeps its label and look in step with the sign, and shuts the gate
 * when it is taken. Awake links it to a DoubleGateManager on the parent and may scale the amount
 * by the saved level. Later changes come through the two BuffGateAmount overloads and pass through
 * AssignGateText, which also picks model and materials. DeactivateGate works once, plays the
 * optional effects and has the manager close the neighbours.
 */
#include "game/runner/GateController.h"

#include <cctype>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TweenService.h"
#include "game/core/Data.h"
#include "game/core/Morvik.h"
#include "game/juice/EffectPool.h"
#include "game/juice/FloatingLabels.h"
#include "game/runner/DoubleGateManager.h"

namespace game {

void GateController::VisitFields(eng::FieldVisitor& v) {
  v.Field("editOnEditor", editOnEditor);
  v.Field("currentGateBuffType", currentGateBuffType);
  v.Field("BuffAmount", BuffAmount);
  v.Field("shouldIncreaseAmountPerLevel", shouldIncreaseAmountPerLevel);
  v.Field("numOfIncreasePerLevel", numOfIncreasePerLevel);
  v.Field("increasePerLevelMultiplier", increasePerLevelMultiplier);
  v.Field("GateText", GateText);
  v.Field("gateAmountTimer", gateAmountTimer);
  v.Field("GatePositiveMaterial", GatePositiveMaterial);
  v.Field("GateNegativeMaterial", GateNegativeMaterial);
  v.Field("GatePositiveGradientMaterial", GatePositiveGradientMaterial);
  v.Field("GateNegativeGradientMaterial", GateNegativeGradientMaterial);
  v.Field("PositiveModel", PositiveModel);
  v.Field("NegativeModel", NegativeModel);
  v.Field("GradientMeshRenderer", GradientMeshRenderer);
  v.Field("GateParticle", GateParticle);
  v.Field("isDoubleGate", isDoubleGate);
  v.Field("doubleGateManager", doubleGateManager);
  v.Field("isDeactivated", isDeactivated);
}

void GateController::Awake() {
  // The link comes from the hierarchy, so a gate placed under a manager needs no field set by
  // hand.
  if (eng::GameObject* parent = gameObject()->Parent()) {
    if (auto* manager = parent->GetComponent<DoubleGateManager>()) {
      doubleGateManager = manager;
      isDoubleGate = true;
    }
  }
  // Needed before the scaling call, which returns without touching the label when
  // shouldIncreaseAmountPerLevel is off.
  AssignGateText();
  IncreaseGateAmountPerLevel(numOfIncreasePerLevel, increasePerLevelMultiplier);
}

std::string GateController::ParseGateBuffName(const std::string& curGateName) {
  std::string out;
  for (char c : curGateName) {
    // The cast matters because isupper is undefined for negative char values.
    if (std::isupper(static_cast<unsigned char>(c))) out += ' ';
    out += c;
  }
  // A leading capital got a space too: "FireRate" is " Fire Rate" by now, and the cut removes the
  // first blank. A string of nothing but blanks gives an empty one.
  const size_t first = out.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : out.substr(first);
}

void GateController::AssignGateText() {
  const auto& names = eng::EnumTraits<GateBuffType>::names;
  const size_t i = size_t(currentGateBuffType);
  // The type is stored as an integer in content, so a number outside the names yields an empty
  // name instead of a read past the array.
  const std::string name = i < std::size(names) ? std::string(names[i]) : std::string();
  if (GateText)
    GateText->text = (BuffAmount >= 0 ? "+" : "") + Morvik::ConvertNumberToString(BuffAmount, false) + "\n" +
                     ParseGateBuffName(name);
  AssignGateModel();
}

void GateController::AssignGateModel() {
  // Zero counts as positive, matching the plus sign in the label.
  const bool positive = BuffAmount >= 0;
  eng::GameObject* shown = positive ? PositiveModel.get() : NegativeModel.get();
  eng::GameObject* hidden = positive ? NegativeModel.get() : PositiveModel.get();
  // Hiding comes first, so that an object set in both model fields still ends up visible.
  if (hidden) hidden->SetActive(false);
  if (shown) {
    shown->SetActive(true);
    eng::Material* look = positive ? GatePositiveMaterial.get() : GateNegativeMaterial.get();
    if (auto* mesh = shown->GetComponent<eng::MeshRenderer>(); mesh && look) mesh->SetMaterial(0, look);
  }
  eng::Material* gradient =
      positive ? GatePositiveGradientMaterial.get() : GateNegativeGradientMaterial.get();
  if (GradientMeshRenderer && gradient) GradientMeshRenderer->SetMaterial(0, gradient);
}

void GateController::IncreaseGateAmountPerLevel(int level, float multiplier) {
  if (!shouldIncreaseAmountPerLevel) return;
  const int saved = Data::Prefs().GetInt(Data::Level, 0);
  // Whole division makes the amount grow in steps: a saved level of 11 with level 4 gives 2 steps,
  // and an amount of 10 with multiplier 0.5 becomes 10 + 10 * 2 * 0.5 = 20. A level of 0 means no
  // growth rather than a division by zero.
  const long long steps = level == 0 ? 0 : static_cast<long long>(saved) / level;
  // A negative amount moves further below zero by the same rule, so its sign and look stay the
  // same for positive multipliers.
  BuffAmount = BuffAmount + BuffAmount * float(steps) * multiplier;
  AssignGateText();
}

void GateController::BuffGateAmount(float amount) {
  if (eng::TweenService* tweens = eng::TweenService::Current()) {
    eng::Transform* t = &transform();
    // Only `this` captured: the callback stays inside std::function, off the heap.
    tweens->Scale(*t, 1.1f, 0.1f).SetOwner(this).OnComplete([this] {
      // The service is looked up again because this runs later, when the earlier pointer may no
      // longer hold.
      if (eng::TweenService* now = eng::TweenService::Current())
        now->Scale(transform(), 1.0f, 0.1f).SetOwner(this);
    });
  }
  // The amount changes at once, without waiting for the pulse, so a car arriving in the meantime
  // gets the new value.
  BuffAmount += amount;
  AssignGateText();
}

void GateController::BuffGateAmount(float cooldown, float amount) {
  // The timer advances only on calls that add nothing. From 0, with a cooldown of 1 and frames of
  // 0.25, four calls fill it and the fifth adds the amount.
  if (cooldown <= gateAmountTimer) {
    BuffAmount += amount;
    AssignGateText();
    gateAmountTimer = 0;
  } else {
    gateAmountTimer += GetEngine().GetTime().deltaTime;
  }
}

void GateController::DeactivateGate(bool shouldShowEffects) {
  // A second contact while the gate shrinks must not repeat the effects.
  if (isDeactivated) return;
  isDeactivated = true;
  if (auto* collider = gameObject()->GetComponent<eng::Collider>()) collider->SetEnabled(false);
  Morvik::ObjectScaleToZero(gameObject(), 0.4f, false, false);
  if (shouldShowEffects) {
    const glm::vec3 at = transform().Position() + glm::vec3(0, 1, 0);
    // The scene's pool when it has one; a scene without one builds the burst.
    if (GateParticle.IsSet() && !EffectPool::Play(GateParticle.name, at))
      GetEngine().Instantiate(GateParticle.name, at);
    FloatingLabels::Gate(currentGateBuffType, BuffAmount, transform().Position());
    Morvik::VibrateMedium();
  }
  // Runs with or without effects; passing this gate's object tells the manager which one to leave
  // alone.
  if (isDoubleGate && doubleGateManager) doubleGateManager->DeactivateGates(gameObject());
}

}  // namespace game
