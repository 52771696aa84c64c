/*
 * Checks the layout of the level end, the highscore post and the scaling of obstacle health.
 * PlanLevelEnd returns placements without needing a scene, so the row tests set fields on a bare
 * manager and compare the plan as a short text. The post and scaling tests load a level from JSON
 * instead. A post takes one highscore call per level, so the order of calls within a test matters.
 */
#include <gmock/gmock.h>

#include <climits>

#include "engine/core/Log.h"
#include "game/runner/EndGameManager.h"
#include "game/runner/ObstacleController.h"
#include "tests/game/runner/RunnerFixture.h"

using game::EndGameManager;
using PlacementKind = EndGameManager::Placement::Kind;

namespace {

// "B" for a big obstacle, "3" for a row of three, "P" for the prize; with each row's hit points.
std::string Describe(const std::vector<EndGameManager::Placement>& plan) {
  std::string out;
  for (size_t i = 0; i < plan.size(); ++i) {
    const auto& p = plan[i];
    if (p.kind == PlacementKind::Prize) {
      out += "P@" + std::to_string(int(p.position.z)) + " ";
    } else if (p.kind == PlacementKind::BigObstacle) {
      out += "B" + std::to_string(p.health) + " ";
    } else {
      out += "3x" + std::to_string(p.health) + " ";
      i += 2;
    }
  }
  return out;
}

}  // namespace

TEST(LevelEndRow, HitPointsGrowByRowWithBigObstacleRows) {
  struct Case {
    const char* name;
    int every, length;
    bool big, prize;
    const char* row;
  };
  // Health starts at 10 and its increase of 5 grows by 2 a row: 10, 15, 22, 31, 42. A big obstacle
  // adds 100 to its row's value, 42 + 100 = 142 in row five, and the next row goes on from 42 to
  // 55. With 0 no row is big, and without a big template the rows stay threes. The prize stands 10
  // behind the place of the next row: 2 * 6 + 10 = 22, or 10 with no rows.
  const Case cases[] = {
      {"rows of three", 0, 5, true, false, "3x10 3x15 3x22 3x31 3x42 "},
      {"every row big", 1, 3, true, false, "B110 B115 B122 "},
      {"every fifth row", 5, 10, true, false, "3x10 3x15 3x22 3x31 B142 3x55 3x70 3x87 3x106 B227 "},
      {"no big template", 2, 3, false, false, "3x10 3x15 3x22 "},
      {"prize behind the rows", 0, 2, true, true, "3x10 3x15 P@22 "},
      {"only the prize", 3, 0, true, true, "P@10 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EndGameManager m;
    m.obstaclePrefab.name = "Rock";
    m.bigObstaclePrefab.name = c.big ? "Wall" : "";
    m.bigPrizePrefab.name = "Chest";
    m.showBigPrize = c.prize;
    m.obstacleStartHealth = 10;
    m.obstacleHealthIncrease = 5;
    m.obstacleHealthIncreaseOfIncrease = 2;
    m.bigObstacleExtraHealth = 100;
    m.bigObstacleAppearanceNumber = c.every;
    m.obstacleLength = c.length;
    m.obstacleXAmount = 2.5f;
    m.obstacleZAmount = 6;
    const auto plan = m.PlanLevelEnd();
    EXPECT_EQ(Describe(plan), c.row);
    // Checking the kind as well as the size leaves out the plan of three big obstacles, which has
    // three placements but one per row.
    if (plan.size() >= 3 && plan[0].kind == PlacementKind::Obstacle) {
      EXPECT_EQ(plan[0].position, glm::vec3(-2.5f, 0, 0));
      EXPECT_EQ(plan[1].position, glm::vec3(0, 0, 0));
      EXPECT_EQ(plan[2].position, glm::vec3(2.5f, 0, 0));
    }
  }
}

// Designer numbers at the int limits: no overflow (the sanitizer build checks), health holds at the
// limit instead of wrapping negative, and a row count past the cap is cut.
TEST(LevelEndRow, NumbersAtTheLimitsNeverWrap) {
  EndGameManager m;
  m.obstaclePrefab.name = "Rock";
  m.bigObstaclePrefab.name = "Wall";
  // A negative interval gives no big rows, so the plan below consists of threes.
  m.bigObstacleAppearanceNumber = INT_MIN;
  m.obstacleStartHealth = INT_MAX - 1;
  m.obstacleHealthIncrease = INT_MAX;
  m.obstacleHealthIncreaseOfIncrease = INT_MAX;
  m.bigObstacleExtraHealth = INT_MAX;
  m.obstacleLength = 3;
  // The first row keeps INT_MAX - 1, and the first increase already reaches the limit, where the
  // later rows stay.
  EXPECT_EQ(Describe(m.PlanLevelEnd()), "3x2147483646 3x2147483647 3x2147483647 ");
  m.obstacleStartHealth = INT_MIN;
  m.obstacleHealthIncrease = INT_MIN;
  m.obstacleHealthIncreaseOfIncrease = INT_MIN;
  EXPECT_EQ(Describe(m.PlanLevelEnd()), "3x-2147483648 3x-2147483648 3x-2147483648 ");
  m.obstacleLength = INT_MAX;
  // Three placements for each row left after the cap, and no prize among them.
  EXPECT_EQ(m.PlanLevelEnd().size(), size_t(3 * EndGameManager::kMaxObstacleLength));
}

TEST(LevelEndRow, MissingObstacleTemplateBuildsNothing) {
  eng::Log::SetEcho(false);
  // The log is shared by the whole program, so it is emptied first; a message left by an earlier
  // test would otherwise count.
  eng::Log::Clear();
  EndGameManager m;
  EXPECT_TRUE(m.PlanLevelEnd().empty());
  bool logged = false;
  for (auto& l : eng::Log::Lines())
    logged |= l.text == "You did not assign obstaclePrefab. Cannot create level end.";
  EXPECT_TRUE(logged);
}

namespace {

struct HighscorePost : game::test::RunnerFixture {
  // `managerFields` is added after the last member of the EndGameManager, so text passed here must
  // begin with a comma. The parent stands at z 0, which makes the post's local and world z the
  // same, 100 at the start.
  void MakePost(const std::string& managerFields = "") {
    std::string o = LevelObjects();
    o.pop_back();
    MakeGame(1, o + R"(, {"name": "End", "position": [0, 0, 0],
      "components": [{"type": "EndGameManager", "highscoreSign": "End/Post", "highscoreText": "End/Post/Label")" +
                    managerFields + R"(}],
      "children": [{"name": "Post", "tag": "Highscore", "position": [0, 0, 100],
                    "children": [{"name": "Label", "components": [{"type": "Text", "text": "100"}]}]}]}])");
    Boot("Level 1");
  }
  EndGameManager& M() { return *engine->Find("End")->GetComponent<EndGameManager>(); }
  float PostZ() { return engine->Find("End/Post")->GetTransform().Position().z; }
};

}  // namespace

TEST_F(HighscorePost, MovesForwardOnlyAndOnce) {
  MakePost();
  M().SetHighscorePosition(120);
  // Half a second for the post to reach its new place before it is read.
  Frames(30);
  EXPECT_FLOAT_EQ(PostZ(), 120);
  EXPECT_FLOAT_EQ(Store().GetFloat("HighscoreZPos", -1), 120);
  EXPECT_EQ(engine->Find("End/Post/Label")->GetComponent<eng::Text>()->text, "120");
  M().SetHighscorePosition(150);  // a second level-end contact
  Frames(30);
  // 150 lies further ahead, but the first call has used up the level's one move.
  EXPECT_FLOAT_EQ(PostZ(), 120);
}

TEST_F(HighscorePost, ShorterRunLeavesThePostAndSavesNothing) {
  MakePost();
  // A value that neither the post nor the run would produce, so any save would show.
  Store().SetFloat("HighscoreZPos", 7);
  M().SetHighscorePosition(80);
  Frames(30);
  EXPECT_FLOAT_EQ(PostZ(), 100);
  EXPECT_FLOAT_EQ(Store().GetFloat("HighscoreZPos", -1), 7);
  // The one chance of the level is used up.
  M().SetHighscorePosition(130);
  Frames(30);
  EXPECT_FLOAT_EQ(PostZ(), 100);
}

TEST_F(HighscorePost, SwitchedOffPostNeverMoves) {
  // The same 120 moves the post in the first test, so only the switch can hold it back here.
  MakePost(R"(, "useHighscorePost": false)");
  M().SetHighscorePosition(120);
  Frames(30);
  EXPECT_FLOAT_EQ(PostZ(), 100);
}

TEST_F(HighscorePost, ObstacleHitPointsScaleWithTheSavedLevel) {
  struct Case {
    int level, per;
    float health;
  };
  // The same rule as for gates: 9 / 4 gives 2 whole steps, 3 + 2 * 3 = 9; 3 / 4 gives none, and a
  // divisor of 0 leaves the health alone.
  const Case cases[] = {{9, 4, 9}, {3, 4, 3}, {9, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " per " + std::to_string(c.per));
    std::string o = LevelObjects();
    o.pop_back();
    MakeGame(1, o + R"(, {"name": "Rock", "tag": "Obstacle", "components": [
      {"type": "ObstacleController", "maxHealth": 3, "healthText": "Rock/Label", "shouldIncreaseHealthPerLevel": true,
       "numOfIncreasePerHealth": )" +
                    std::to_string(c.per) + R"(}],
      "children": [{"name": "Label", "components": [{"type": "Text"}]}]}])");
    Boot("Level 1");
    Store().SetInt("Level", c.level);
    // Health is scaled while the scene loads, so the saved level needs a reload to count.
    Reload();
    auto* rock = engine->Find("Rock")->GetComponent<game::ObstacleController>();
    EXPECT_EQ(rock->CurrentHealth(), c.health);
    // The maximum is scaled along with the current health, so the obstacle starts full.
    EXPECT_EQ(rock->maxHealth, c.health);
    EXPECT_EQ(engine->Find("Rock/Label")->GetComponent<eng::Text>()->text, std::to_string(int(c.health)));
    EXPECT_FALSE(rock->IsEndGameObstacle());
  }
}
