/*
 * Checks the money and level texts of four screens against a known save. A test boots a game,
 * moves it from screen to screen through the start press and GameController calls, and reads the
 * texts straight from the panels. The save must be in place before the boot whose labels are
 * checked, so the shared helper boots twice. Other cases change the total during play or switch
 * the displays off in the authored scene.
 */
#include <gmock/gmock.h>

#include "game/core/GameController.h"
#include "game/screens/GameOverPanel.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/LevelCompletedPanel.h"
#include "game/screens/PanelManager.h"
#include "game/screens/StartPanel.h"
#include "tests/game/GameFixture.h"

using game::GameController;
using game::PanelManager;

namespace {

struct Labels : game::test::GameFixture {
  template <class T>
  T& Screen() {
    return *PanelManager::GetPanel<T>();
  }
  // The first boot gives a running game whose store can be filled and saved; the second starts
  // from that save. Removing the old save keeps one case's values out of the next.
  void BootWith(float money, int level) {
    std::filesystem::remove_all(dir / "save");
    MakeGame(1);
    Boot("Level 1");
    Store().SetFloat("TotalCurrency", money);
    Store().SetInt("Level", level);
    Store().Save();
    Boot("Level 1");
  }
};

}  // namespace

TEST_F(Labels, MoneyIsCompactOnEveryScreenButTheGameOverScreen) {
  struct Case {
    float money;
    const char* compact;
    const char* plain;
  };
  const Case cases[] = {
      {1500, "1.5K", "1500"}, {999, "999", "999"}, {12.5f, "12.50", "12.5"}, {2000000, "2M", "2000000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    BootWith(c.money, 3);
    EXPECT_EQ(Screen<game::StartPanel>().collectableText->text, c.compact);
    EXPECT_EQ(Screen<game::StartPanel>().levelText->text, "Level 3");
    PressStart();
    EXPECT_EQ(Screen<game::GamePlayPanel>().collectableText->text, c.compact);
    EXPECT_EQ(Screen<game::GamePlayPanel>().levelText->text, "Level 3");
    GameController::instance->LevelCompleted();
    EXPECT_EQ(Screen<game::LevelCompletedPanel>().collectableText->text, c.compact);
    EXPECT_EQ(Screen<game::LevelCompletedPanel>().levelText->text, "Level 3");

    // Game over needs a run that has not been completed. The expected texts stay the same, so
    // completing the level must not have changed what this boot reads.
    Boot("Level 1");
    PressStart();
    GameController::instance->GameOver();
    EXPECT_EQ(Screen<game::GameOverPanel>().collectableText->text, c.plain);
    EXPECT_EQ(Screen<game::GameOverPanel>().levelText->text, "Level 3");
  }
}

TEST_F(Labels, MoneyLabelsFollowTheTotalAndTheGameplayOneAddsTheSessionCounter) {
  BootWith(1500, 1);
  PressStart();
  // SetCollectable adds to the total: 1500 + 1000 shows as 2.5K, and the gameplay label counts
  // these 500 on top, 3K. The counter is set first so that it is in place when the event is
  // raised.
  GameController::instance->sessionCurrency->Value = 500;
  GameController::instance->SetCollectable(1000);  // raises OnTotalMoneyChanged
  EXPECT_EQ(Screen<game::GamePlayPanel>().collectableText->text, "3K");
  // The start screen is hidden, and its label still follows.
  EXPECT_FALSE(Screen<game::StartPanel>().gameObject()->ActiveSelf());
  EXPECT_EQ(Screen<game::StartPanel>().collectableText->text, "2.5K");
}

TEST_F(Labels, SwitchedOffDisplaysStayHidden) {
  MakeGame(1, LevelObjects(true, "UI/StartPanel", "RunnerGameController", "",
                           R"("override": {
      "StartPanel": {"set": {"StartPanel": {"activateCollectable": false, "activateShowLevelText": false,
                                            "activateSettingButton": false}}},
      "GamePlayPanel": {"set": {"GamePlayPanel": {"activateCollectable": false, "openLevelText": false,
          "openLevelSlider": false, "showRetryButton": false, "showPauseButton": false}}}})"));
  Boot("Level 1");
  auto& start = Screen<game::StartPanel>();
  EXPECT_FALSE(start.collectable->ActiveSelf());
  EXPECT_FALSE(start.level->ActiveSelf());
  EXPECT_FALSE(start.settingsButton->gameObject()->ActiveSelf());
  EXPECT_EQ(start.levelText->text, "Level 1");  // as authored: not written
  PressStart();
  auto& play = Screen<game::GamePlayPanel>();
  // The path in the failure message tells which of the five objects stayed on.
  for (eng::GameObject* go : {play.collectable.get(), play.levelTextObject.get(), play.levelSlider.get(),
                              play.retryButton->gameObject(), play.pauseButton->gameObject()})
    EXPECT_FALSE(go->ActiveSelf()) << go->Path();
}
