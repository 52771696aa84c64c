#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "game/core/FloatVariable.h"
#include "game/core/Singleton.h"
#include "game/core/UpgradeVariable.h"

namespace game {

enum class MoneyCollectSelection { onGameObject = 0, onUI = 1 };

}  // namespace game

template <>
struct eng::EnumTraits<game::MoneyCollectSelection> {
  static constexpr std::string_view names[] = {"onGameObject", "onUI"};
};

namespace game {

// Owns the flow of a level: completion, failure, restart, next level, and
// the booking of collected money.
class GameController : public Singleton<GameController> {
 public:
  ENG_TYPE(GameController)
  void VisitFields(eng::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

  void LevelCompleted();
  void LoadNextLevel();
  void RestartGame();
  void GameOver();
  void Collect(eng::GameObject* collectable, float Amount, bool SaveCollectable, bool destroyCollectable);
  void SetCollectable(float Amount);
  void OpenInstagramPage();
  // The crediting rule shared with the gameplay screen's stacking counter.
  void CreditCollectable(float amount, bool saveCollectable);

  // Level scene number k for saved level L with S scenes in the build list.
  [[nodiscard]] static int LevelSceneFor(int savedLevel, int sceneCount);

  static inline eng::GameEvent<> OnLevelCompleted;
  static inline eng::GameEvent<> OnLevelCompletedSameScene;
  static inline eng::GameEvent<> OnGameOver;
  static inline eng::GameEvent<> OnTotalMoneyChanged;
  static inline eng::GameEvent<> OnCollectableCollected;

  std::vector<eng::Ref<UpgradeVariable>> Upgrades;
  eng::Ref<FloatVariable> sessionCurrency;
  eng::Ref<FloatVariable> totalCurrency;
  eng::Ref<eng::SoundPlayer> audioSource;
  bool passLevel = true;
  eng::TemplateRef collectableImagePrefab;

 protected:
  // The level-end sound; the car runner's controller has a sound bank.
  virtual void PlayLevelEndSound() {}

 private:
  // A Collect credit waiting for its 0.5 s.
  struct PendingCredit {
    uint64_t token;
    eng::DelayId delay;
    float amount;
    bool save;
  };
  void ResetCollectable();
  void ApplySettings();
  // Cancels the waiting session (not saved) credits and returns their sum.
  float TakePendingSession();

  MoneyCollectSelection moneyCollectSelection = MoneyCollectSelection::onGameObject;
  eng::Connection nextLevelSub_, panelsSub_, restartSub_, gameOverRestartSub_;
  std::vector<PendingCredit, eng::PoolAllocator<PendingCredit>> pending_;  // pooled: grows in play
  uint64_t creditToken_ = 0;
};

}  // namespace game
