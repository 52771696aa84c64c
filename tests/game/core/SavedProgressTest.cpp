#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <variant>

#include "game/core/GameController.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/LevelCompletedPanel.h"
#include "game/screens/PanelManager.h"
#include "tests/game/GameFixture.h"

using game::GameController;
using game::PanelManager;

namespace {

struct SavedEdges : game::test::GameFixture {
  GameController& Gc() { return *GameController::instance; }
  [[nodiscard]] static int LinesStartingWith(const std::string& prefix) {
    int n = 0;
    for (auto& l : eng::Log::Lines()) n += l.text.rfind(prefix, 0) == 0;
    return n;
  }
};

constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace

// What a damaged or hand-edited save holds is read back at the next start:
// values no play can write are refused with one line and replaced by the
// nearest one the game writes; everything else is kept as it is.
TEST_F(SavedEdges, ValuesNoPlayCanWriteAreRefusedOnReadAndTheRestKept) {
  struct Case {
    const char* key;
    std::variant<int, float> saved, reads;
    bool refused;
  };
  const Case cases[] = {
      {"Level", 0, 1, true},
      {"Level", -2, 1, true},
      {"Level", INT_MIN, 1, true},
      {"Level", 7, 7, false},
      {"Level", INT_MAX, INT_MAX, false},
      {"Rank", INT_MIN, 1, true},
      {"Rank", 0, 1, true},
      {"Rank", 1, 1, false},
      {"Rank", 500, 500, false},
      {"PistonLevel", -5, 1, true},
      {"IncomeLevel", -3, 1, true},
      {"IncomeLevel", 0, 0, false},  // the car reads an unseeded upgrade as 0
      {"PowerLevel", INT_MAX, INT_MAX, false},
      {"TotalCurrency", std::nanf(""), 0.0f, true},
      {"TotalCurrency", kInf, FLT_MAX, true},
      {"TotalCurrency", -kInf, -FLT_MAX, true},
      {"TotalCurrency", -40.0f, -40.0f, false},  // a short race can pay less than nothing
      {"TotalCurrency", 1e30f, 1e30f, false},
      {"ProgressPercentage", std::nanf(""), 0.0f, true},
      {"ProgressPercentage", 1.5f, 1.0f, true},
      {"ProgressPercentage", 0.75f, 0.75f, false},
      {"HighscoreZPos", kInf, 0.0f, true},
      {"HighscoreZPos", -12.5f, -12.5f, false},
  };
  MakeGame(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::filesystem::remove_all(dir / "save");
    Boot("Level 1");  // seeds
    Store().SetInt("Rank", 321);
    const float* f = std::get_if<float>(&c.saved);
    if (f && std::isnan(*f)) {
      // The store itself refuses a NaN, so none can reach the game's check.
      const float before = Store().GetFloat(c.key, 12345);
      Store().SetFloat(c.key, *f);
      EXPECT_EQ(Store().GetFloat(c.key, 12345), before);
      continue;
    }
    std::visit(
        [&](auto v) {
          if constexpr (std::is_same_v<decltype(v), int>)
            Store().SetInt(c.key, v);
          else
            Store().SetFloat(c.key, v);
        },
        c.saved);
    Store().Save();
    eng::Log::Clear();
    Boot("Level 1");
    if (const int* i = std::get_if<int>(&c.reads))
      EXPECT_EQ(Store().GetInt(c.key, 12345), *i);
    else
      EXPECT_EQ(Store().GetFloat(c.key, 12345), std::get<float>(c.reads));
    EXPECT_EQ(LinesStartingWith(std::string("Saved \"") + c.key + "\""), c.refused ? 1 : 0) << Errors();
    if (!c.refused) {
      EXPECT_EQ(Errors(), "");
    }
    // Nothing else moves, and the repair is on disk for the run after.
    if (std::string(c.key) != "Rank") {
      EXPECT_EQ(Store().GetInt("Rank"), 321);
    }
    Boot("Level 1");
    EXPECT_EQ(LinesStartingWith("Saved \""), c.refused ? 1 : 0);
  }
}

// A level at the int limit stays there: the next level neither wraps to a
// negative number nor names a scene that does not exist.
TEST_F(SavedEdges, TheLastLevelNumberStaysAndStillNamesALevelScene) {
  MakeGame(3);
  Boot("Level 1");
  Store().SetInt("Level", INT_MAX);
  Store().Save();
  Boot("Level 1");
  PressStart();
  Gc().LevelCompleted();
  game::LevelCompletedPanel::OnNextLevelButtonPressed.Raise();
  Frames(1);
  EXPECT_EQ(Store().GetInt("Level"), INT_MAX);
  EXPECT_EQ(engine->ActiveSceneName(), "Level 1");  // 2147483647 mod 3 = 1
  EXPECT_FALSE(engine->LastLoadFailed());
  EXPECT_EQ(Errors(), "");

  MakeGame(3, LevelObjects(false));
  Boot("Level 1");
  PressStart();
  Gc().LevelCompleted();  // same-scene mode counts on the spot
  EXPECT_EQ(Store().GetInt("Level"), INT_MAX);
  EXPECT_TRUE(Logged("Hollin Level Started Event: Level2147483647"));
}

TEST(LevelSceneRule, ALevelBelowOneStillNamesAnExistingScene) {
  for (int level : {0, -1, -2, INT_MIN}) {
    const int k = GameController::LevelSceneFor(level, 5);
    EXPECT_GE(k, 1) << level;
    EXPECT_LE(k, 3) << level;
  }
}

// Money totals stay finite numbers: a sum past the float range stops at the
// largest float and an amount that is not a number is refused.
TEST_F(SavedEdges, TheMoneyTotalStaysAFiniteNumber) {
  struct Case {
    float total, amount, after;
    bool refused;
  };
  const Case cases[] = {
      {FLT_MAX, FLT_MAX, FLT_MAX, false},
      {-FLT_MAX, -FLT_MAX, -FLT_MAX, false},
      {250, std::nanf(""), 250, true},
      {250, kInf, 250, true},
      {250, -kInf, 250, true},
      {250, -300, -50, false},
  };
  MakeGame(1);
  Boot("Level 1");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.total) + " + " + std::to_string(c.amount));
    eng::Log::Clear();
    Store().SetFloat("TotalCurrency", c.total);
    Gc().SetCollectable(c.amount);
    EXPECT_EQ(Store().GetFloat("TotalCurrency"), c.after);
    EXPECT_EQ(LinesStartingWith("Money amount"), c.refused ? 1 : 0);
    // The level end adds the session counter by the same rule.
    Store().SetFloat("TotalCurrency", c.total);
    Gc().sessionCurrency->Value = c.amount;
    Gc().LoadNextLevel();
    EXPECT_EQ(Store().GetFloat("TotalCurrency"), c.after);
    Frames(1);
  }
}
