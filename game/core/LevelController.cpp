/*
 * Opens the saved level's scene one frame after Start, or at once if StopLoadRoutine is called
 * first; isNextSceneLoaded keeps the two routes from both loading.
 */
#include "game/core/LevelController.h"

#include "engine/core/Engine.h"
#include "game/core/Data.h"
#include "game/core/GameController.h"

namespace game {

void LevelController::Start() {
  isNextSceneLoaded = false;
  StartRoutine(LoadAfterAFrame());
}

eng::Routine LevelController::LoadAfterAFrame() {
  co_await eng::NextFrame();
  if (!isNextSceneLoaded) LoadStep();
}

void LevelController::LoadStep() {
  isNextSceneLoaded = true;
  eng::Engine& e = GetEngine();
  const int k =
      GameController::LevelSceneFor(Data::Prefs().GetInt(Data::Level, 1), e.SceneCountInBuildSettings());
  const std::string scene = "Level " + std::to_string(k);
  if (e.ActiveSceneName() != scene) e.LoadScene(scene);
}

void LevelController::StopLoadRoutine() {
  // Once LoadStep has run there is no wait left to cut short.
  if (isNextSceneLoaded) return;
  StopAllRoutines();
  LoadStep();
}

}  // namespace game
