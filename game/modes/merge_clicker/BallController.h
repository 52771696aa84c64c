#pragma once
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Text.h"
#include "engine/world/Material.h"
#include "engine/world/MeshRenderer.h"

namespace game {

// One ball of the merge clicker: its level (look and label) and its endless
// bounce on the slot it owns.
class BallController : public eng::Component {
 public:
  enum class BallLevels { one = 0, two = 1, three = 2, four = 3, five = 4 };
  static constexpr int kLevelCount = 5;

  ENG_TYPE(BallController)
  void VisitFields(eng::FieldVisitor& v) override;
  void Awake() override;

  void BallCreated(glm::vec3 creationPos, BallLevels level);
  // Bounces in place on the slot: one jump of height 2 lasting `speed`
  // seconds, over and over.
  void StartBallMovement(float speed);
  void StopBallMovement();
  void DestroyBall();
  [[nodiscard]] BallLevels GetBallLevel() const { return ballLevel; }
  [[nodiscard]] glm::vec3 GetBallMovementPos() const { return movementStartPos; }
  void IncreaseSpeed() { ballMovement.SetTimeScale(2); }
  void DecreseSpeed() { ballMovement.SetTimeScale(1); }

  // "one" ... "five".
  [[nodiscard]] static std::string_view LevelName(BallLevels level);

  // At the end of every bounce (the ball is back on its slot).
  eng::GameEvent<BallController&> OnBounceEnded;

  BallLevels ballLevel = BallLevels::one;
  eng::Ref<eng::Text> ballLevelText;
  std::vector<eng::Ref<eng::Material>> ballMaterials;
  // The running bounce; a default handle when there is none.
  eng::Tween ballMovement;
  glm::vec3 movementStartPos{0.0f};

 private:
  eng::Ref<eng::MeshRenderer> renderer_;
};

}  // namespace game

template <>
struct eng::EnumTraits<game::BallController::BallLevels> {
  static constexpr std::string_view names[] = {"one", "two", "three", "four", "five"};
};
