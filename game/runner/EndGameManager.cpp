/*
 * Plans the level-end row, builds it under this object in editor mode and keeps the highscore post
 * at the best position reached. PlanLevelEnd only computes placements; CreateLevelEnd clears the
 * old children, instantiates the plan and then sets up the post from the saved value. During play
 * an end obstacle calls SetHighscorePosition, which moves the post and stores its new local z once
 * the move is done.
 */
#include "game/runner/EndGameManager.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenService.h"
#include "game/core/Data.h"
#include "game/runner/ObstacleController.h"

namespace game {

void EndGameManager::VisitFields(eng::FieldVisitor& v) {
  v.Field("obstaclePrefab", obstaclePrefab);
  v.Field("bigObstaclePrefab", bigObstaclePrefab);
  v.Field("bigPrizePrefab", bigPrizePrefab);
  v.Field("obstacleStartHealth", obstacleStartHealth);
  v.Field("obstacleHealthIncrease", obstacleHealthIncrease);
  v.Field("obstacleHealthIncreaseOfIncrease", obstacleHealthIncreaseOfIncrease);
  v.Field("bigObstacleExtraHealth", bigObstacleExtraHealth);
  v.Field("obstacleXAmount", obstacleXAmount);
  v.Field("obstacleZAmount", obstacleZAmount);
  v.Field("bigObstacleAppearanceNumber", bigObstacleAppearanceNumber);
  v.Field("showBigPrize", showBigPrize);
  // Each row is up to three objects in the scene file; a thousand rows is far past any level.
  v.RangeField("obstacleLength", obstacleLength, 0, kMaxObstacleLength);
  v.Field("useHighscorePost", useHighscorePost);
  v.Field("highscoreSign", highscoreSign);
  v.Field("highscoreText", highscoreText);
  v.Field("setHighscoreCalled", setHighscoreCalled);
  v.Field("highscoreZ", highscoreZ);
}

std::vector<EndGameManager::Placement> EndGameManager::PlanLevelEnd() const {
  std::vector<Placement> out;
  if (!obstaclePrefab.IsSet()) {
    eng::Log::Info("You did not assign obstaclePrefab. Cannot create level end.");
    return out;
  }
  // Health grows quadratically with the row: summed wide and held at the int limits, so a
  // designer's large numbers give strong obstacles, never a wrapped negative health.
  const auto clampInt = [](long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
  // With the default settings the rows have 10, 15, 22 and 31 health; the fifth would have 42 and
  // is a big obstacle, so it gets 42 + 10 = 52.
  long long h = obstacleStartHealth;
  long long d = obstacleHealthIncrease;
  float z = 0;
  const int n = bigObstacleAppearanceNumber;  // 0 or less: no big obstacles
  const int rows = std::clamp(obstacleLength, 0, kMaxObstacleLength);
  for (int i = 0; i < rows; ++i) {
    // Without a big prefab the row falls back to three ordinary obstacles, so no gap appears.
    if (n > 0 && i % n == n - 1 && bigObstaclePrefab.IsSet()) {
      out.push_back({Placement::Kind::BigObstacle, {0, 0, z}, clampInt(h + bigObstacleExtraHealth)});
    } else {
      for (float x : {-obstacleXAmount, 0.0f, obstacleXAmount})
        out.push_back({Placement::Kind::Obstacle, {x, 0, z}, clampInt(h)});
    }
    z += obstacleZAmount;
    // h takes the old d before d itself grows; swapping the two steps would make each row after
    // the first stronger than planned.
    h = clampInt(h + d);
    d = clampInt(d + obstacleHealthIncreaseOfIncrease);
  }
  // z already points one step past the last row: ten rows at 6 apart end at 54, z is 60 and the
  // prize stands at 70.
  if (bigPrizePrefab.IsSet() && showBigPrize) out.push_back({Placement::Kind::Prize, {0, 0, z + 10}, 0});
  return out;
}

void EndGameManager::CreateLevelEnd() {
  // Outside the editor the row is already in the scene, so nothing may be cleared or built.
  if (!editorMode) return;
  ResetObjectOnEditMode();
  SpawnObstacles();
  AssignHighscoreObject();
}

void EndGameManager::ResetObjectOnEditMode() {
  // Keeps child 0 and every post, wherever it sits; everything else goes.
  const auto& kids = gameObject()->Children();
  for (size_t i = 1; i < kids.size(); ++i)
    if (!kids[i]->CompareTag("Highscore")) GetEngine().Destroy(kids[i]);
}

void EndGameManager::SpawnObstacles() {
  for (const Placement& p : PlanLevelEnd()) {
    const std::string& name = p.kind == Placement::Kind::Obstacle      ? obstaclePrefab.name
                              : p.kind == Placement::Kind::BigObstacle ? bigObstaclePrefab.name
                                                                       : bigPrizePrefab.name;
    // Placements are local, so they are converted to world space here. Parenting to this object is
    // what lets ObstacleController::Start find the manager.
    eng::GameObject* go = GetEngine().Instantiate(name, transform().TransformPoint(p.position),
                                                  transform().Rotation(), gameObject());
    if (!go || p.kind == Placement::Kind::Prize) continue;
    // ChangeHealth sets the maximum as well, so the planned health survives Start, which refills
    // an obstacle from its maximum.
    if (auto* obstacle = go->GetComponent<ObstacleController>()) obstacle->ChangeHealth(float(p.health));
  }
}

void EndGameManager::AssignHighscoreObject() {
  if (!useHighscorePost) {
    if (highscoreSign) highscoreSign->SetActive(false);
    return;
  }
  if (!highscoreSign) return;
  highscoreSign->SetActive(true);
  // Reads 0 when nothing has been saved. The stored number is a local z, as written by
  // SetHighscorePosition, so it goes back in as a local position.
  highscoreZ = Data::Prefs().GetFloat(Data::HighscoreZPos, 0);
  eng::Transform& t = highscoreSign->GetTransform();
  const glm::vec3 p = t.LocalPosition();
  t.SetLocalPosition({p.x, p.y, highscoreZ});
  SetHighscoreText();
}

void EndGameManager::SetHighscoreText() {
  // The cast drops the fraction: 57.9 shows as 57.
  if (highscoreText) highscoreText->text = std::to_string(int(highscoreZ));
}

void EndGameManager::SetHighscorePosition(float zPos) {
  // The flag is set before the remaining checks, so a run that fails to beat the post also uses up
  // the one call.
  if (!useHighscorePost || setHighscoreCalled) return;
  setHighscoreCalled = true;
  if (!highscoreSign) return;
  eng::Transform& t = highscoreSign->GetTransform();
  // Both sides are world z. Written as a negated comparison, it also turns away a NaN position.
  if (!(zPos > t.Position().z)) return;
  eng::TweenService* tweens = eng::TweenService::Current();
  // The target was given in world space, so the local z to save is read back from the post after
  // it has arrived.
  auto done = [this] {
    if (!highscoreSign) return;
    highscoreZ = highscoreSign->GetTransform().LocalPosition().z;
    Data::Prefs().SetFloat(Data::HighscoreZPos, highscoreZ);
    SetHighscoreText();
  };
  // With no tween service the post jumps to its place, and the same completion step still saves
  // the score.
  if (!tweens) {
    glm::vec3 p = t.Position();
    p.z = zPos;
    t.SetPosition(p);
    done();
    return;
  }
  tweens->MoveZ(t, zPos, 0.4f).SetOwner(this).OnComplete(done);
}

}  // namespace game
