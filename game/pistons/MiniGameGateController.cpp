/*
 * Runs a gate that offers three cars and unlocks them as the gear bar fills. Start works out the
 * first car from the saved level, and ChangeRenders puts models and pictures into both looks of
 * each tier. After that, GateActivater receives fill fractions through OnGearLevelAdded and opens
 * the tiers they reach. Child 0 holds the gear sets and children 1 to 3 the tiers; inside a tier,
 * child 0 is the locked look and child 1 the unlocked one.
 */
#include "game/pistons/MiniGameGateController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Image.h"
#include "engine/world/SpriteRenderer.h"
#include "game/core/Data.h"
#include "game/pistons/MiniGameLevelController.h"

namespace game {

namespace {
constexpr int kTiers = 3;
constexpr size_t kGearsPerSet = 5;
constexpr size_t kBaseGearSet = 4;
}  // namespace

void MiniGameGateController::VisitFields(eng::FieldVisitor& v) {
  v.Field("cars", cars);
  v.Field("carRenders", carRenders);
  v.Field("maxCarIndex", maxCarIndex);
}

// Levels 0 to 4 give band 0, level 12 gives 2, and everything from level 20 on stays at 4.
int MiniGameGateController::CarBand() { return std::clamp(Data::Prefs().GetInt(Data::Level, 0) / 5, 0, 4); }

void MiniGameGateController::OnEnable() {
  gearConnection = MiniGameLevelController::OnGearLevelAdded.Subscribe(
      [this](float p, eng::Material* mat) { GateActivater(p, mat); });
}

void MiniGameGateController::OnDisable() { gearConnection.Disconnect(); }

void MiniGameGateController::Start() {
  // Band 2 makes this 3, so the tiers use pictures 3, 4 and 5 and model children 2, 3 and 4. The
  // top band reaches picture 7 and model child 6.
  minCarIndex = CarBand() + 1;
  ChangeRenders();
}

// Advances minCarIndex once per tier, so it relies on Start having just set the first car.
void MiniGameGateController::ChangeRenders() {
  for (int t = 1; t <= kTiers; ++t) {
    eng::GameObject* tier = gameObject()->GetChild(size_t(t));
    for (size_t s = 0; s < 2; ++s) {
      eng::GameObject* look = tier ? tier->GetChild(s) : nullptr;
      eng::GameObject* models = look ? look->GetChild(0) : nullptr;
      eng::GameObject* shown = models ? models->GetChild(size_t(minCarIndex - 1)) : nullptr;
      if (!shown) {
        eng::Log::Error("Car-choice gate " + gameObject()->Path() + " has no car model " +
                        std::to_string(minCarIndex - 1) + " in look " + std::to_string(t) + "/" +
                        std::to_string(s) + ".");
      } else {
        // Child 0 goes off first because it can be the shown model itself, as in tier 1 at band 0;
        // the other order would hide it.
        models->GetChild(0)->SetActive(false);
        shown->SetActive(true);
      }
      eng::GameObject* picture = look ? look->GetChild(2) : nullptr;
      if (!picture) continue;
      if (size_t(minCarIndex) >= carRenders.size()) {
        eng::Log::Error("Car-choice gate " + gameObject()->Path() + " has no picture " +
                        std::to_string(minCarIndex) + " in carRenders.");
        continue;
      }
      if (auto* sprite = picture->GetComponent<eng::SpriteRenderer>())
        sprite->sprite = carRenders[size_t(minCarIndex)];
      if (auto* image = picture->GetComponent<eng::Image>())
        image->SetSprite(carRenders[size_t(minCarIndex)]);
    }
    ++minCarIndex;
  }
  // Set 4 turns from the start; UnlockTier adds sets 5, 6 and 7 for tiers 1 to 3.
  StartGearSet(kBaseGearSet);
}

void MiniGameGateController::StartGearSet(size_t set) {
  eng::GameObject* holder = gameObject()->GetChild(0);
  eng::GameObject* gears = holder ? holder->GetChild(set) : nullptr;
  eng::TweenService* tweens = eng::TweenService::Current();
  if (!gears || !tweens) return;
  for (size_t i = 0; i < std::min(kGearsPerSet, gears->ChildCount()); ++i) {
    eng::Transform& gear = gears->GetChild(i)->GetTransform();
    // Every shot at the gate re-applies the tiers; a gear already turning keeps
    // its one tween instead of piling up endless ones.
    if (tweens->IsTweening(gear)) continue;
    tweens->LocalRotate(gear, {0, 0, 360}, 1, eng::RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(eng::Ease::Linear)
        .SetLoops(-1, eng::LoopType::Incremental);
  }
}

void MiniGameGateController::ShowUnlockedLook(int tier) {
  eng::GameObject* t = gameObject()->GetChild(size_t(tier));
  if (!t) return;
  if (eng::GameObject* unlocked = t->GetChild(1)) unlocked->SetActive(true);
  if (eng::GameObject* locked = t->GetChild(0)) locked->SetActive(false);
}

void MiniGameGateController::UnlockTier(int tier) {
  ShowUnlockedLook(tier);
  StartGearSet(kBaseGearSet + size_t(tier));
  // A later, smaller fill (a negative shot) never locks a tier again.
  maxCarIndex = std::max(maxCarIndex, tier);
}

void MiniGameGateController::GateActivater(float percentage, eng::Material* /*activateMat*/) {
  // These are separate tests rather than an else chain because one delivery can pass several
  // thresholds: a jump to 0.7 opens tiers 1 and 2 in the same call and leaves maxCarIndex at 2 or
  // higher.
  if (percentage >= 0.33f) UnlockTier(1);
  if (percentage >= 0.66f) {
    ShowUnlockedLook(1);
    UnlockTier(2);
  }
  if (percentage >= 1) {
    ShowUnlockedLook(1);
    ShowUnlockedLook(2);
    UnlockTier(3);
  }
}

}  // namespace game
