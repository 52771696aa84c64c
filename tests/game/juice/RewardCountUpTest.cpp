#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "game/core/GameController.h"
#include "game/screens/LevelCompletedPanel.h"
#include "game/screens/PanelManager.h"
#include "tests/game/GameFixture.h"

using game::GameController;
using game::PanelManager;

namespace {

struct CountUp : game::test::GameFixture {
  // The shipped screens and a count-up of half a second beside the controller.
  void BootWithTotal(float total) {
    std::string objects = LevelObjects();
    objects.insert(objects.rfind(']'),
                   R"(, {"name": "Reward", "components": [{"type": "RewardCountUp", "duration": 0.5}]})");
    std::filesystem::remove_all(dir / "save");
    MakeGame(1, objects);
    Boot("Level 1");
    Store().SetFloat("TotalCurrency", total);
    Store().Save();
    Boot("Level 1");
  }
  // "977.5K" as 977500: the labels shorten large amounts.
  static double Amount(const std::string& text) {
    size_t used = 0;
    double v = std::stod(text, &used);
    const std::string suffix = text.substr(used);
    if (suffix == "K") v *= 1e3;
    if (suffix == "M") v *= 1e6;
    if (suffix == "B") v *= 1e9;
    EXPECT_TRUE(suffix.empty() || suffix == "K" || suffix == "M" || suffix == "B") << text;
    return v;
  }
  eng::Text& Label() { return *PanelManager::GetPanel<game::LevelCompletedPanel>()->collectableText; }
};

}  // namespace

TEST_F(CountUp, TheMoneyLabelCountsUpToExactlyWhatTheScreenWrote) {
  struct Case {
    float start;   // the total the level began with
    float earned;  // what the level added to it
  };
  const Case cases[] = {{100, 262.5f}, {0, 40}, {1500, 2000000}, {75, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.earned));
    BootWithTotal(c.start);
    PressStart();
    GameController::instance->SetCollectable(c.earned);
    GameController::instance->LevelCompleted();
    const std::string written = Label().text;
    ASSERT_FALSE(written.empty());
    std::vector<std::string> shown;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      shown.push_back(Label().text);
    }
    // Settled on the screen's own text, to the character, and it stays.
    EXPECT_EQ(shown.back(), written);
    EXPECT_EQ(shown[shown.size() - 20], written);
    double last = c.start;
    bool between = false;
    for (const std::string& t : shown) {
      const double v = Amount(t);
      EXPECT_GE(v, last) << "counted down to " << t;
      EXPECT_LE(v, Amount(written)) << t;
      between = between || (t != written && v > c.start);
      last = v;
    }
    // A level that earned something is seen counting; one that did not shows its total at once.
    EXPECT_EQ(between, c.earned > 0);
    if (c.earned == 0) {
      EXPECT_THAT(shown, ::testing::Each(written));
    }
  }
}
