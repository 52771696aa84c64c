/*
 * Runs the shipped race templates inside a small generated level, so an error in the content files
 * shows up here as well as one in the code. The constructor copies the templates into the test's
 * own game folder, Level writes a scene that uses them, and each test adds what it needs, then
 * boots the level and drives it by frames and events. The checks go by object paths and child
 * order inside the templates, so renaming or reordering there means changing these tests too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/ui/Text.h"
#include "engine/world/FollowCamera.h"
#include "game/core/Data.h"
#include "game/race/CameraController.h"
#include "game/runner/CarLevelController.h"
#include "tests/game/runner/RunnerFixture.h"

namespace {

// The shipped world, rival, marker and trigger templates in a small runner level.
struct RaceContent : game::test::RunnerFixture {
  // The common files keep their paths, while the car-runner files move under content/g, where the
  // generated game looks for its own content.
  RaceContent() {
    Copy("content/common/templates/LevelWorld.json");
    Copy("content/common/assets/materials.json");
    for (const char* a : {"materials", "cars"})
      Copy(std::string("content/car-runner/assets/") + a + ".json",
           std::string("content/g/assets/") + a + ".json");
    for (std::string t : {"RivalRow", "RankMarker", "MoneyTrigger", "RaceStart"}) CopyTemplate(t);
    for (int i = 0; i < 8; ++i) CopyTemplate("RivalCar" + std::to_string(i));
  }
  // Copies from the source tree, where the path starts at the repository root, into the test's
  // folder. An empty target means the same relative path.
  void Copy(const std::string& from, std::string to = "") {
    if (to.empty()) to = from;
    // copy_file does not create folders, so they have to be there first.
    std::filesystem::create_directories((dir / to).parent_path());
    std::filesystem::copy_file(std::filesystem::path(CARRUNNER_SOURCE_DIR) / from, dir / to,
                               std::filesystem::copy_options::overwrite_existing);
  }
  void CopyTemplate(const std::string& name) {
    Copy("content/car-runner/templates/" + name + ".json", "content/g/templates/" + name + ".json");
  }
  // Rivals on their own 400-unit track, 4 units apart from fraction 0.5 (z 200).
  static std::string Level(const std::string& more = "") {
    // One override per rival slot: fractions 0.5, 0.51 and 0.52 of the 400-unit track put the
    // three at z 200, 204 and 208.
    std::string slots;
    for (int i = 0; i < 3; ++i)
      slots += std::string(i ? ", " : "") + "\"Slot" + std::to_string(i) +
               R"(": {"set": {"SplineFollower": {"spline": "RivalTrack", "startFraction": )" +
               std::to_string(0.5 + 0.01 * i) + "}}}";
    // The result is a list of objects without the outer brackets. The extra objects get their
    // comma here, so more must not start with one.
    return R"({"template": "LevelWorld", "override": {"Main Camera": {"set": {"FollowCamera": {"follow": "Rig"}}}}},
      {"name": "RivalTrack", "components": [{"type": "Spline", "points": [[0, 0, 0], [0, 0, 400]]}]},
      {"template": "RivalRow", "override": {)" +
           slots + "}}" + (more.empty() ? "" : ", " + more);
  }
  // Null when the label or its text is missing, so a test should check it before reading the text.
  eng::Text* RankLabel() {
    eng::GameObject* l = engine->Find("UI/GamePlayPanel/HUD/RankLabel");
    return l ? l->GetComponent<eng::Text>() : nullptr;
  }
};

TEST_F(RaceContent, LevelSetsUpRivalsRankAndBars) {
  MakeRunner("Car", 0.1f, Level(), "UI/StartPanel");
  Boot("Level 1");
  ASSERT_EQ(Errors(), "");
  // First run: rank 500, rivals 499, 498, 497, one model per slot.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    eng::GameObject* slot = engine->Find("RivalRow/Slot" + std::to_string(i));
    ASSERT_NE(slot, nullptr);
    // Each slot holds several car models and must show exactly one; the inactive ones are not
    // checked for rank or tag.
    int on = 0;
    for (eng::GameObject* m : slot->Children())
      if (m->ActiveSelf()) {
        ++on;
        // Nothing is saved yet, so the player starts at 500 and slot i ranks i + 1 places ahead.
        EXPECT_EQ(m->GetComponent<game::CarLevelController>()->rank, 499 - i);
        EXPECT_EQ(m->Tag(), "EnemyCar");
      }
    EXPECT_EQ(on, 1);
  }
  ASSERT_NE(RankLabel(), nullptr);
  EXPECT_EQ(RankLabel()->text, "#500");

  eng::GameObject* world = engine->Find("World");
  ASSERT_NE(world->GetComponent<game::CameraController>(), nullptr);
  // Taken by index to fix the child order of the shipped world; the name check below shows that it
  // is the right child.
  auto* follow = world->GetChild(1)->GetComponent<eng::FollowCamera>();
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(world->GetChild(1)->Name(), "Main Camera");
  EXPECT_EQ(follow->follow.get(), engine->Find("Rig"));  // the level's own target still applies
  eng::GameObject* car = engine->Find("Rig/Car");
  // Replaces the level's own follow target, so the override holds until the first car swap.
  game::PlayerController::OnChangeCam.Raise(car);
  EXPECT_EQ(follow->follow.get(), car);

  eng::GameObject* bar = engine->Find("UI/GamePlayPanel/HUD/EnduranceBar/Bar");
  ASSERT_NE(bar, nullptr);
  // Hidden before the race, so the check after the race start event shows a real change.
  EXPECT_FALSE(bar->ActiveSelf());
  PressStart();
  game::PlayerController::OnRaceStart.Raise();
  EXPECT_TRUE(bar->ActiveSelf());
  EXPECT_NE(engine->Find("UI/LevelCompletedPanel/SafeArea/PistonProgress/Fill"), nullptr);
}

// The race car drives under a marker: one rank gained, saved, and shown.
TEST_F(RaceContent, RankMarkerPassedByTheRaceCarGainsARank) {
  // Fraction 0.4 puts the car at z 40, 5 units before the marker. It passes after about half a
  // second, and the remaining time shows that the marker counts once.
  MakeRunner("Car", 0.4f, Level(R"({"template": "RankMarker", "position": [0, 0, 45]})"));
  Boot("Level 1");
  Frames(120);  // 10 units per second from z 40
  // The default of -1 would show that the rank was never saved.
  EXPECT_EQ(Store().GetInt(game::Data::Rank, -1), 499);
  EXPECT_EQ(RankLabel()->text, "#499");
  EXPECT_EQ(Errors(), "");
}

// A rival at a money trigger earns the player 1 and is not used up.
TEST_F(RaceContent, RivalAtAMoneyTriggerEarnsOneAndStays) {
  // z 200 is where Slot0 starts, at half of the 400-unit track. The player's car is far behind at
  // fraction 0.1, so the money can come from the rival alone.
  MakeRunner("Car", 0.1f, Level(R"({"template": "MoneyTrigger", "position": [0, 0, 200]})"), "UI/StartPanel");
  Boot("Level 1");
  // Read after the boot, so the check covers just what the trigger adds and not the starting
  // balance.
  const float before = Store().GetFloat(game::Data::TotalCurrency, 0);
  Frames(40);  // past the collect delay
  EXPECT_TRUE(Logged("1 para eklendi"));
  EXPECT_FLOAT_EQ(Store().GetFloat(game::Data::TotalCurrency, 0), before + 1);
  EXPECT_NE(engine->Find("RivalRow/Slot0"), nullptr);
}

}  // namespace
