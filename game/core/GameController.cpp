/*
 * Takes a level from wake-up to its end and keeps the player's money. Panel events call back into
 * the controller, which then loads the next scene or reloads the current one. Money marked to save
 * goes to the stored total; the rest gathers in sessionCurrency, which LoadNextLevel adds to the
 * total and RestartGame drops. A pickup may first wait in pending_, and its entry leaves that list
 * before the money is credited, so it counts once.
 */
#include "game/core/GameController.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/Haptics.h"
#include "engine/services/Links.h"
#include "game/core/Data.h"
#include "game/core/EventController.h"
#include "game/screens/GameOverPanel.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/LevelCompletedPanel.h"
#include "game/screens/LevelSliderController.h"
#include "game/screens/PanelManager.h"

namespace game {

void GameController::VisitFields(eng::FieldVisitor& v) {
  v.Field("Upgrades", Upgrades);
  v.Field("sessionCurrency", sessionCurrency);
  v.Field("totalCurrency", totalCurrency);
  v.Field("audioSource", audioSource);
  v.Field("passLevel", passLevel);
  v.Field("collectableImagePrefab", collectableImagePrefab);
  v.Field("moneyCollectSelection", moneyCollectSelection);
}

void GameController::Awake() {
  Singleton::Awake();
  // These events are static and can outlive this controller, while the lambdas hold `this`, so the
  // subscriptions are kept for OnDestroy to disconnect.
  nextLevelSub_ = LevelCompletedPanel::OnNextLevelButtonPressed.Subscribe([this] { LoadNextLevel(); });
  panelsSub_ = PanelManager::OnPanelsInitialized.Subscribe([this] { ResetCollectable(); });
  restartSub_ = GamePlayPanel::OnLevelRestart.Subscribe([this] { RestartGame(); });
  gameOverRestartSub_ = GameOverPanel::OnRestartButtonPressed.Subscribe([this] { RestartGame(); });
  eng::Engine& e = GetEngine();
  e.GetInput().multiTouchEnabled = false;
  e.GetTime().targetFrameRate = 60;
  ApplySettings();
  eng::Haptics::Initialize(true);
  eng::Haptics::Initialize(false);
  EventController::CheckHollin();
  GamePlayPanel::KeepImages(e, collectableImagePrefab);
  // Seeding leaves existing keys alone, so the check runs after it and also covers values that
  // were stored before the first seeding.
  Data::InitializeSavedProgress(Upgrades, totalCurrency.get());
  Data::CheckSavedProgress(Upgrades);
}

void GameController::OnDestroy() {
  nextLevelSub_.Disconnect();
  panelsSub_.Disconnect();
  restartSub_.Disconnect();
  gameOverRestartSub_.Disconnect();
  // The scene went before these were due (restart, next level, quit): pay them now,
  // so money the player touched is never lost. Session amounts were settled by
  // LoadNextLevel or dropped with the session, as a restart drops it.
  const auto due = std::move(pending_);
  // SetCollectable raises an event, so the loop below works on a list already taken out of the
  // member: a listener that calls back in finds nothing pending.
  pending_.clear();
  for (const PendingCredit& p : due)
    if (p.save) SetCollectable(p.amount);
}

void GameController::ApplySettings() {
  // Only an explicit "Disabled" silences: a first run has no key yet and plays sound.
  if (auto* audio = eng::AudioSystem::Current())
    audio->SetMasterVolume(Data::Prefs().GetString(Data::Sound) == Data::Disabled ? 0.0f : 1.0f);
}

void GameController::ResetCollectable() {
  if (sessionCurrency) sessionCurrency->Value = 0;
}

// Maps an ever-growing level number onto scenes 1 to n, where n is sceneCount - 2. With 12 scenes
// n is 10: level 3 gives 3, level 10 has remainder 0 and gives 10, level 11 gives 1, and -3
// becomes 7. Fewer than three scenes give 1.
int GameController::LevelSceneFor(int savedLevel, int sceneCount) {
  const int n = sceneCount - 2;
  if (n < 1) return 1;
  int r = savedLevel % n;
  if (r < 0) r += n;  // a level below 1 still names a scene that exists
  return r != 0 ? r : n;
}

void GameController::LevelCompleted() {
  if (!PanelManager::IsPanelActive<GamePlayPanel>()) return;
  // With passLevel set, the saved level stays as it is until the next-level button runs
  // LoadNextLevel. Without it, play goes on in the same scene, so the level is raised and saved at
  // once below.
  if (passLevel) {
    OnLevelCompleted.Raise();
    LevelSliderController::value = 0;
    PanelManager::ShowPanel<LevelCompletedPanel>(false, true);
    PlayLevelEndSound();
    return;
  }
  OnLevelCompletedSameScene.Raise();
  PlayLevelEndSound();
  const int level = Data::Plus(Data::Prefs().GetInt(Data::Level, 1), 1);
  EventController::SendLevelStartedEvent(level);
  Data::Prefs().SetInt(Data::Level, level);
  Data::Prefs().Save();
}

void GameController::LoadNextLevel() {
  eng::Store& s = Data::Prefs();
  // Sent before the counter goes up, so the report names the level just finished.
  EventController::SendLevelCompletedEvent(s.GetInt(Data::Level, 1));
  s.SetInt(Data::Level, Data::Plus(s.GetInt(Data::Level, 1), 1));
  // Session money still flying to the counter belongs to this level too.
  const float session = (sessionCurrency ? sessionCurrency->Value : 0) + TakePendingSession();
  s.SetFloat(Data::TotalCurrency, Data::AddToTotal(s.GetFloat(Data::TotalCurrency, 0), session));
  s.Save();
  // A finished level is the progress worth most: put it in the main file, not only the journal.
  s.Checkpoint();
  // Cleared once it is in the total, so the same money is not added again after the next level.
  if (sessionCurrency) sessionCurrency->Value = 0;
  eng::Engine& e = GetEngine();
  if (!passLevel) {
    e.LoadScene(e.ActiveSceneName());
    return;
  }
  const int sceneCount = e.SceneCountInBuildSettings();
  const int level = s.GetInt(Data::Level, 1);
  const int k = LevelSceneFor(level, sceneCount);
  const int n = sceneCount - 2;
  const bool wrapped = n >= 1 && level % n == 0;
  eng::Log::Info(std::string(wrapped ? "Check 1: Real Level - " : "Check 2: Real Level - ") +
                 std::to_string(k) + " , Scene Count - " + std::to_string(sceneCount));
  e.LoadScene("Level " + std::to_string(k));
}

// Only session money is dropped. Pending credits marked to save stay in the list for OnDestroy to
// pay.
void GameController::RestartGame() {
  if (sessionCurrency) sessionCurrency->Value = 0;
  (void)TakePendingSession();  // a retry starts the session afresh
  GetEngine().LoadScene(GetEngine().ActiveSceneName());
}

void GameController::GameOver() {
  OnGameOver.Raise();
  EventController::SendLevelFailedEvent(Data::Prefs().GetInt(Data::Level, 1));
  LevelSliderController::value = 0;
  PanelManager::ShowPanel<GameOverPanel>(false, true);
}

void GameController::CreditCollectable(float amount, bool saveCollectable) {
  if (saveCollectable) {
    if (sessionCurrency) sessionCurrency->Value = 0;
    SetCollectable(amount);
  } else if (sessionCurrency) {
    sessionCurrency->Value += amount;
  }
}

void GameController::Collect(eng::GameObject* collectable, float Amount, bool SaveCollectable,
                             bool destroyCollectable) {
  if (moneyCollectSelection == MoneyCollectSelection::onGameObject) {
    if (auto* panel = PanelManager::GetPanel<GamePlayPanel>(); panel && collectable)
      panel->SlideCollectableImageOnScreen(&collectable->GetTransform(), collectableImagePrefab, 0.5f);
    // Owned by this controller, so `this` is safe; what is still due when the
    // controller goes is settled by LoadNextLevel, RestartGame and OnDestroy.
    const uint64_t token = ++creditToken_;
    // The callback looks its entry up by token, since earlier entries may be gone and positions
    // shifted by then. No entry means the credit was already settled, and nothing is paid.
    const eng::DelayId id = GetEngine().Delay(this, 0.5f, true, [this, token] {
      auto it = std::find_if(pending_.begin(), pending_.end(),
                             [token](const PendingCredit& p) { return p.token == token; });
      if (it == pending_.end()) return;
      // Copied and erased before crediting, because a listener raised by the credit may change
      // pending_ and leave the iterator invalid.
      const PendingCredit p = *it;
      pending_.erase(it);
      CreditCollectable(p.amount, p.save);
    });
    pending_.push_back({token, id, Amount, SaveCollectable});
  } else if (auto* panel = PanelManager::GetPanel<GamePlayPanel>()) {
    panel->StackCollectableOnUI(collectableImagePrefab, Amount, 1.0f, SaveCollectable);
  }
  if (destroyCollectable && collectable) GetEngine().Destroy(collectable);
  // Raised at the pickup itself. In onGameObject mode the money arrives half a second later, so
  // listeners do not see it in the amounts yet.
  OnCollectableCollected.Raise();
}

// Takes the session credits out of the list, cancels their delays and returns their sum, 0 if
// there are none. With 5 and 3 for the session and 20 to save, it returns 8 and the 20 stays due.
float GameController::TakePendingSession() {
  float sum = 0;
  std::erase_if(pending_, [&](const PendingCredit& p) {
    if (p.save) return false;
    sum += p.amount;
    GetEngine().CancelDelay(p.delay);
    return true;
  });
  return sum;
}

// Adds to the stored total and does not replace it. The event comes after the write, so listeners
// read the new total.
void GameController::SetCollectable(float Amount) {
  eng::Store& s = Data::Prefs();
  s.SetFloat(Data::TotalCurrency, Data::AddToTotal(s.GetFloat(Data::TotalCurrency, 0), Amount));
  s.Save();
  OnTotalMoneyChanged.Raise();
}

void GameController::OpenInstagramPage() { eng::Links::Current().Open(Data::MorvikURL()); }

}  // namespace game
