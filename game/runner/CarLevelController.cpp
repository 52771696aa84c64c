/*
 * Keeps a car's speed and duration levels and converts them by clamped linear formulas into race
 * speed, endurance and rival speed. Level changes come in through AddSpeed and AddDuration, which
 * also refresh the stat texts; SetPlayerSpeed later turns the levels into race values and raises
 * the follow speed. The race start event makes the car announce a rival speed worked out from the
 * same speed level. SetRankEnemyCar is a separate path that dresses a rival from its rank through
 * the engine's shared random generator.
 */
#include "game/runner/CarLevelController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/NumberFormat.h"
#include "engine/world/MeshRenderer.h"

namespace game {

void CarLevelController::VisitFields(eng::FieldVisitor& v) {
  v.Field("enemyCarMats", enemyCarMats);
  v.Field("carDefaultSpeed", carDefaultSpeed);
  v.Field("carDefaultEndurance", carDefaultEndurance);
  v.Field("carSpeedLevel", carSpeedLevel);
  v.Field("carDurationLevel", carDurationLevel);
  v.Field("tireLevel", tireLevel);
  v.Field("nitroLevel", nitroLevel);
  v.Field("spoilerLevel", spoilerLevel);
  v.Field("textureLevel", textureLevel);
  v.Field("speed", speed);
  v.Field("rank", rank);
  v.Field("endurance", endurance);
  v.Field("maxEndurance", maxEndurance);
  v.Field("firstTime", firstTime);
}

// The connection is kept so that OnDisable can end a callback that captures this.
void CarLevelController::OnEnable() {
  raceStartConnection_ = RaceHudEvents::OnRaceStart.Subscribe([this] { ThrowSpeedEvent(); });
}

void CarLevelController::OnDisable() { raceStartConnection_.Disconnect(); }

void CarLevelController::Start() {
  if (!gameObject()->CompareTag("Car")) return;
  // The starting levels become the floor the gates cannot push below.
  carDefaultSpeed = carSpeedLevel;
  carDefaultEndurance = carDurationLevel;
  // Adding zero sends both levels to the stat texts. The floors must be set before this, because
  // the clamp reads them.
  AddSpeed(0);
  AddDuration(0);
}

void CarLevelController::AddSpeed(int level) {
  // With a floor of 3 and a level of 5, adding -4 gives 1, which the clamp lifts back to 3.
  carSpeedLevel = std::clamp(carSpeedLevel + float(level), carDefaultSpeed, 999.0f);
  statText_ = "Lvl " + eng::NumberFormat::General(carSpeedLevel);
  OnSetSpeedStatUI.Raise(statText_);
}

void CarLevelController::AddDuration(int level) {
  carDurationLevel = std::clamp(carDurationLevel + float(level), carDefaultEndurance, 999.0f);
  statText_ = "Lvl " + eng::NumberFormat::General(carDurationLevel);
  OnSetDurationStatUI.Raise(statText_);
}

float CarLevelController::RaceSpeedFor(float speedLevel) {
  // Level 10 gives 12.5; the cap of 30 is reached at about level 33.3.
  return std::clamp(speedLevel * 0.75f + 5, 5.0f, 30.0f);
}

float CarLevelController::EnduranceFor(float durationLevel) {
  // Level 8 gives 20; the cap of 200 is reached at level 152.
  return std::clamp(durationLevel * 1.25f + 10, 10.0f, 200.0f);
}

float CarLevelController::RivalSpeedFor(float speedLevel) {
  // Two thirds of the player's speed before its clamp: level 10 gives 12.5 / 3 * 2, about 8.33.
  return std::clamp((speedLevel * 0.75f + 5) / 3 * 2, 5.0f, 30.0f);
}

void CarLevelController::SetPlayerSpeed() {
  speed = RaceSpeedFor(carSpeedLevel);
  endurance = maxEndurance = EnduranceFor(carDurationLevel);
  OnSetCarSpeed.Raise(speed);
}

void CarLevelController::SetRankEnemyCar(int rankValue) {
  rank = rankValue;
  // Looks are drawn once; a later rank change alters only the number.
  if (firstTime) {
    RandomCar();
    firstTime = false;
  }
}

void CarLevelController::ThrowSpeedEvent() { OnSetEnemyCarSpeed.Raise(RivalSpeedFor(carSpeedLevel)); }

void CarLevelController::RandomCar() {
  eng::Random& random = GetEngine().GetRandom();
  // The rank is the seed, so a rank always looks the same.
  random.Reseed(uint64_t(int64_t(rank)));
  // The draws follow the seed in a fixed order, so adding or moving one changes the looks that
  // ranks get.
  nitroLevel = random.Range(0, 1);
  spoilerLevel = random.Range(1, 6);
  textureLevel = random.Range(1, 5);
  tireLevel = random.Range(0, 8);
  eng::GameObject* body = gameObject()->GetChild(1);
  auto activate = [](eng::GameObject* go, bool on) {
    if (go) go->SetActive(on);
  };
  if (body) {
    if (nitroLevel >= 1) activate(body->Find("#0/#0"), true);
    // Spoiler and texture levels count from 1, so level 3 shows child 2, while tireLevel is itself
    // a child index.
    if (spoilerLevel >= 1 && body->GetChild(1))
      activate(body->GetChild(1)->GetChild(size_t(spoilerLevel - 1)), true);
    if (textureLevel >= 1 && body->GetChild(2))
      activate(body->GetChild(2)->GetChild(size_t(textureLevel - 1)), true);
  }
  if (eng::GameObject* tires = gameObject()->GetChild(0)) {
    // Set 0 is hidden before the fitted set is shown, so a tireLevel of 0 gets its wheels back.
    for (size_t w = 0; w < 4; ++w) {
      if (eng::GameObject* set0 = tires->GetChild(0)) activate(set0->GetChild(w), false);
    }
    for (size_t w = 0; w < 4; ++w) {
      if (eng::GameObject* fitted = tires->GetChild(size_t(tireLevel))) activate(fitted->GetChild(w), true);
    }
  }
  if (body && !enemyCarMats.empty()) {
    const size_t sibling = gameObject()->SiblingIndex();
    const int pick = random.Range(0, int(enemyCarMats.size()));
    if (auto* mesh = body->GetComponent<eng::MeshRenderer>(); mesh && enemyCarMats[size_t(pick)]) {
      if (eng::Material* m = mesh->GetMaterialInstance(sibling == 0 ? 0 : 1))
        m->color = enemyCarMats[size_t(pick)]->color;
    }
  }
}

}  // namespace game
