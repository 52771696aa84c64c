#pragma once
#include <vector>

#include "engine/data/FieldVisitor.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace game {

class EndGameManager;

// A track obstacle with hit points on a label; at zero it shrinks away. Under
// an EndGameManager it belongs to the level-end row.
class ObstacleController : public eng::Component {
 public:
  ENG_TYPE(ObstacleController)
  void VisitFields(eng::FieldVisitor& v) override;
  void Start() override;

  [[nodiscard]] bool IsEndGameObstacle() const { return isEndGameObstacle; }
  [[nodiscard]] float CurrentHealth() const { return currentHealth; }
  void DecreaseHealth(float amount);
  void PlayerCrashed();
  void EndGameOnLevelEnd();
  void ChangeHealth(float newHealth);

  bool showHealthText = true;
  bool isObstacleImmune = false;
  bool isEndGameObstacle = false;
  std::vector<eng::Ref<eng::Collider>> colliders;
  float maxHealth = 1;
  float currentHealth = 1;
  eng::Ref<eng::Text> healthText;
  bool shouldIncreaseHealthPerLevel = false;
  int numOfIncreasePerHealth = 4;
  float increasePerLevelMultiplier = 1;
  eng::Ref<EndGameManager> endGameManager;

 private:
  void UpdateHealthText();
  void IncreaseObstacleHealthPerLevel(int level, float multiplier);
  void SwitchCollidersOff();
};

}  // namespace game
