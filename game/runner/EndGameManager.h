#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace game {

// The level-end row: built at edit time into the scene, read as ordinary
// obstacles at run time. Moves the highscore post once per level, forward only.
class EndGameManager : public eng::Component {
 public:
  ENG_TYPE(EndGameManager)
  void VisitFields(eng::FieldVisitor& v) override;

  // One object of the row, in the manager's local space.
  struct Placement {
    enum class Kind { Obstacle, BigObstacle, Prize } kind;
    glm::vec3 position;
    int health;
  };
  // The row the settings describe; shared by the builder and the content tool.
  [[nodiscard]] std::vector<Placement> PlanLevelEnd() const;

  // Edit-time only (editorMode): clears the old row and builds a new one.
  void CreateLevelEnd();
  void SetHighscorePosition(float zPos);
  [[nodiscard]] bool HighscoreHandled() const { return setHighscoreCalled; }

  // Set by level-editing tools; the running game never builds a row.
  static inline bool editorMode = false;

  eng::TemplateRef obstaclePrefab, bigObstaclePrefab, bigPrizePrefab;
  int obstacleStartHealth = 10;
  int obstacleHealthIncrease = 5;
  int obstacleHealthIncreaseOfIncrease = 2;
  int bigObstacleExtraHealth = 10;
  float obstacleXAmount = 2.5f;
  float obstacleZAmount = 6;
  int bigObstacleAppearanceNumber = 5;
  bool showBigPrize = true;
  static constexpr int kMaxObstacleLength = 1000;
  int obstacleLength = 10;
  bool useHighscorePost = true;
  eng::Ref<eng::GameObject> highscoreSign;
  eng::Ref<eng::Text> highscoreText;
  bool setHighscoreCalled = false;
  float highscoreZ = 0;

 private:
  void ResetObjectOnEditMode();
  void SpawnObstacles();
  void AssignHighscoreObject();
  void SetHighscoreText();
};

}  // namespace game
