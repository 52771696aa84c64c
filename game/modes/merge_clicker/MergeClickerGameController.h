#pragma once
#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/GameEvent.h"
#include "engine/core/Routine.h"
#include "engine/data/FieldVisitor.h"
#include "game/core/AudioEvent.h"
#include "game/core/GameController.h"
#include "game/modes/merge_clicker/BallController.h"

namespace game {

// The merge clicker's level: ten slots in a row, balls bought onto them and
// merged two into one of the next level, and the press that doubles the
// bounce speed for two seconds. The balls on the slots are saved as one text
// (kBallsKey: one digit per slot from the leftmost, 0 for a free slot, else the
// ball's level 1 to 5) and come back, bouncing, when the level starts again.
class MergeClickerGameController : public GameController {
 public:
  ENG_TYPE(MergeClickerGameController)
  void VisitFields(eng::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static constexpr int kSlotCount = 10;
  static constexpr const char* kBallsKey = "ClickerBalls";
  static constexpr float kMergeSeconds = 0.5f;
  static constexpr float kSpeedUpSeconds = 2;
  static constexpr float kIncomeSeconds = 1;
  // Slot i (0 the first taken, at the left) and the merge point.
  [[nodiscard]] static glm::vec3 SlotPosition(int i) { return {-2.0f + 0.5f * float(i), 0.5f, 0.0f}; }
  static constexpr glm::vec3 kMergePoint{0.0f, 1.5f, -3.0f};

  // A ball of the level on the next free slot: made there (level one) or at
  // the given point, from which it flies to the slot. None, with an error
  // line, when every slot is taken.
  BallController* CreateBall(BallController::BallLevels ballLevel, float xPos, float yPos, float zPos);
  // Starts merging the two oldest balls of the lowest level (one to four)
  // that has two; false when none has.
  bool MergeBalls();
  [[nodiscard]] bool CanMerge() const;
  [[nodiscard]] bool CanAddBall() const { return !availablePositions.empty(); }
  void OnScreenPressed();
  // Money the balls earned; paid into the saved total once a second, as one sum.
  void AddIncome(float amount);

  // The slots' levels as saved (see kBallsKey), merges in flight counted as done.
  [[nodiscard]] std::string SlotText() const;

  static inline eng::Ref<MergeClickerGameController> instance;
  // After a ball is made and after a merge ends.
  static inline eng::GameEvent<> OnUpgradeButtonPressedCompleted;

  eng::TemplateRef ballPrefab;
  // Per level, oldest first.
  std::array<std::vector<eng::Ref<BallController>>, BallController::kLevelCount> ballsInGame;
  // The free slots; back() is the top.
  std::vector<glm::vec3> availablePositions;
  float gameSpeed = 1;
  eng::RoutineId screenPressedCoroutine = 0;
  eng::Ref<AudioEvent> screenPressedSound;

 private:
  struct Merge {
    glm::vec3 slot;  // the second ball's, where the merged ball goes
    BallController::BallLevels level;
  };
  eng::Routine ScreenPressedRoutine();
  void SetBounceTimeScale(float scale);
  // Instantiates a ball at `at` owning `slot` and lists it (no bounce yet).
  BallController* MakeBall(BallController::BallLevels level, glm::vec3 at, glm::vec3 slot);
  void FinishMerge(BallController* first, BallController* second);
  void RestoreBalls();
  void SaveBalls();
  [[nodiscard]] static int SlotIndex(glm::vec3 slot);

  std::vector<Merge> merging_;
  float income_ = 0;
  float incomeClock_ = 0;
};

}  // namespace game
