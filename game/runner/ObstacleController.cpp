/*
 * Tracks an obstacle's hit points, their label and the moment it stops being solid. Start fills
 * the points from the maximum, may scale them by the saved level and checks whether the parent is
 * an EndGameManager. From then on DecreaseHealth lowers them until, at zero, the colliders go off
 * and the object shrinks. For an obstacle of the level-end row, EndGameOnLevelEnd passes its
 * position on to the highscore post.
 */
#include "game/runner/ObstacleController.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/Data.h"
#include "game/core/Morvik.h"
#include "game/core/RunnerGameController.h"
#include "game/runner/EndGameManager.h"

namespace game {

void ObstacleController::VisitFields(eng::FieldVisitor& v) {
  v.Field("showHealthText", showHealthText);
  v.Field("isObstacleImmune", isObstacleImmune);
  v.Field("isEndGameObstacle", isEndGameObstacle);
  v.Field("colliders", colliders);
  v.Field("maxHealth", maxHealth);
  v.Field("currentHealth", currentHealth);
  v.Field("healthText", healthText);
  v.Field("shouldIncreaseHealthPerLevel", shouldIncreaseHealthPerLevel);
  v.Field("numOfIncreasePerHealth", numOfIncreasePerHealth);
  v.Field("increasePerLevelMultiplier", increasePerLevelMultiplier);
  v.Field("endGameManager", endGameManager);
}

void ObstacleController::Start() {
  // Overrides a currentHealth stored in the scene; only maxHealth decides the starting points.
  currentHealth = maxHealth;
  if (showHealthText) UpdateHealthText();
  IncreaseObstacleHealthPerLevel(numOfIncreasePerHealth, increasePerLevelMultiplier);
  if (eng::GameObject* parent = gameObject()->Parent()) {
    if (auto* manager = parent->GetComponent<EndGameManager>()) {
      isEndGameObstacle = true;
      endGameManager = manager;
    }
  }
}

void ObstacleController::SwitchCollidersOff() {
  // An empty list means the obstacle's own colliders: a destroyed obstacle
  // must never stay solid because a designer left the list out.
  if (colliders.empty()) {
    // The cast to the base type catches colliders of whatever shape among the components.
    for (auto& c : gameObject()->Components())
      if (auto* collider = dynamic_cast<eng::Collider*>(c.get())) collider->SetEnabled(false);
    return;
  }
  for (auto& c : colliders)
    if (c) c->SetEnabled(false);
}

void ObstacleController::DecreaseHealth(float amount) {
  if (isObstacleImmune) return;
  currentHealth -= amount;
  if (currentHealth <= 0) {
    // Held at 0 so the label never shows a negative number after a strong hit.
    currentHealth = 0;
    SwitchCollidersOff();
    Morvik::ObjectScaleToZero(gameObject(), 0.4f, false, false);
  }
  if (showHealthText) UpdateHealthText();
}

void ObstacleController::PlayerCrashed() {
  // Done for immune obstacles too, which DecreaseHealth would leave solid.
  SwitchCollidersOff();
  if (!isObstacleImmune) DecreaseHealth(1);
  if (RunnerGameController* rgc = RunnerGameController::instance.get())
    rgc->PlaySound(rgc->obstacleSound.get());
}

void ObstacleController::EndGameOnLevelEnd() {
  // World z, because SetHighscorePosition compares it with the post's world position.
  if (isEndGameObstacle && endGameManager) endGameManager->SetHighscorePosition(transform().Position().z);
}

void ObstacleController::ChangeHealth(float newHealth) {
  // Both values change together, otherwise Start would refill the obstacle from the old maximum.
  maxHealth = currentHealth = newHealth;
  if (showHealthText) UpdateHealthText();
}

void ObstacleController::UpdateHealthText() {
  if (!healthText) {
    eng::Log::Info("Health text of object " + gameObject()->Name() + " is not assigned.");
    return;
  }
  // Hit points scaled by a very high saved level can pass the int range.
  const double hp =
      std::isnan(currentHealth) ? 0.0 : std::clamp(double(currentHealth), double(INT_MIN), double(INT_MAX));
  // NaN was replaced by 0 above because clamp lets it through and casting it to int is undefined.
  // The fraction is dropped, so 0.5 points show as 0 while the obstacle still stands.
  healthText->text = std::to_string(int(hp));
}

void ObstacleController::IncreaseObstacleHealthPerLevel(int level, float multiplier) {
  if (!shouldIncreaseHealthPerLevel) return;
  const int saved = Data::Prefs().GetInt(Data::Level, 0);
  // A saved level of 9 with level 4 gives 2 steps, so a maximum of 10 with multiplier 1 becomes 10
  // + 10 * 2 = 30. A level of 0 gives no steps and avoids the division.
  const long long steps = level == 0 ? 0 : static_cast<long long>(saved) / level;
  maxHealth = maxHealth + maxHealth * float(steps) * multiplier;
  // Start copied the unscaled maximum earlier, so the points must be refilled here.
  currentHealth = maxHealth;
  if (showHealthText) UpdateHealthText();
}

}  // namespace game
