/*
 * Picks and switches on one model per slot below this object, and gives its CarLevelController a
 * rank derived from the player's saved one. Start runs the setup, and oneTime keeps it from being
 * done twice.
 */
#include "game/race/EnemyCarsSpeedController.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/Data.h"
#include "game/runner/CarLevelController.h"

namespace game {

namespace {
constexpr int kModelsPerSlot = 8;
}

void EnemyCarsSpeedController::Start() { SetSpeed(Data::Prefs().GetInt(Data::Rank, 0)); }

void EnemyCarsSpeedController::SetSpeed(int rank) {
  if (!oneTime) return;
  eng::Random& random = GetEngine().GetRandom();
  const auto& slots = gameObject()->Children();
  for (size_t i = 0; i < slots.size(); ++i) {
    // Drawn before the looks reseed the generator, so each slot's pick
    // follows from the previous rival's rank.
    const int m = random.Range(0, kModelsPerSlot);
    eng::GameObject* model = slots[i]->GetChild(size_t(m));
    if (!model) {
      eng::Log::Error("EnemyCarsSpeedController " + gameObject()->Path() + ": slot " + slots[i]->Name() +
                      " has no rival model " + std::to_string(m) + " (it needs children 0 to 7)");
      // Ranks come from the slot index, so a slot skipped here leaves a gap and the others keep
      // theirs.
      continue;
    }
    model->SetActive(true);
    // With the player at rank 50, slot 0 gets 49 and slot 1 gets 48.
    if (CarLevelController* car = model->GetComponent<CarLevelController>())
      car->SetRankEnemyCar(Data::Plus(rank, -1 - static_cast<long long>(i)));
    else
      eng::Log::Error("EnemyCarsSpeedController " + gameObject()->Path() + ": rival " + model->Path() +
                      " has no CarLevelController");
  }
  oneTime = false;
}

}  // namespace game
