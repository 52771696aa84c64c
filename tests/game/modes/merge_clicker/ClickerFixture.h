/*
 * Runs the shipped merge clicker level inside a test and gives the test the means to play it. Boot
 * builds a new engine and its services over the test's save folder, seeds the store and then loads
 * the scene; Play adds money and leaves the start screen, after which the HUD and upgrade buttons
 * can be pressed. Presses travel through the input queue and need frames to take effect, while
 * Mode, Button and Counts look straight into the running game. Game time advances through Frames.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/core/Data.h"
#include "game/core/GameController.h"
#include "game/modes/merge_clicker/MergeClickerGameController.h"
#include "game/screens/PanelManager.h"
#include "game/screens/StartPanel.h"
#include "game/upgrades/UpgradeButtonController.h"
#include "tests/game/SystemsRig.h"

namespace game::test {

// The merge clicker's Level 1 as shipped, on a fresh store in a temp folder,
// with the systems of a real run; frames of 1/60 s.
struct ClickerFixture : SystemsRig {
  using Levels = BallController::BallLevels;
  static constexpr const char* kAdd = "UI/UpgradePanel/Buttons/AddBall";
  static constexpr const char* kMerge = "UI/UpgradePanel/Buttons/Merge";
  static constexpr const char* kPress = "UI/ClickerGamePlayPanel/HUD/PressButton";

  ClickerFixture() : SystemsRig("clicker") {}
  // A run of Level 1 on this test's save folder; `saved` is written first.
  void Boot(const std::vector<std::pair<std::string, std::string>>& savedTexts = {}) {
    // The previous run has to go before its members are replaced, so a test can boot again
    // halfway. The save folder is left alone, which is what makes a second Boot act as a restart.
    Teardown();
    engine = std::make_unique<eng::Engine>();
    audio = std::make_unique<eng::AudioSystem>(*engine, audioBackend);
    ui = std::make_unique<eng::UiSystem>(*engine);
    tweens = std::make_unique<eng::TweenService>(*engine);
    physics = std::make_unique<eng::PhysicsWorld>(*engine);
    content = std::make_unique<eng::Content>(registry);
    engine->GetStore().Open((dir / "save" / "progress.db").string());
    // Written before the scene loads, so the level finds these values as if an earlier run had
    // saved them.
    for (auto& [k, v] : savedTexts) engine->GetStore().SetString(k, v);
    engine->GetAnalytics().Configure((dir / "save").string(), "", true);
    ASSERT_TRUE(
        content->Open((std::filesystem::path(CARRUNNER_SOURCE_DIR) / "content").string(), "merge-clicker"));
    engine->SetSceneSource(content.get());
    engine->LoadScene("Level 1");
    Frames(1);
    // A failed ASSERT leaves only Boot itself; the calling test runs on.
    ASSERT_FALSE(engine->LastLoadFailed()) << Errors();
  }
  // Booted, with money, on the gameplay screen (where the buttons show).
  void Play(float money = 10000) {
    Boot();
    SetMoney(money);
    PressStart();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Step(1.0f / 60);
  }
  // Each press takes two frames, one for down and one for up, and tests that measure time have to
  // count them in.
  void Press(const std::string& path) {
    eng::GameObject* go = engine->Find(path);
    ASSERT_NE(go, nullptr) << path;
    const std::optional<glm::vec2> at = eng::UiSystem::ScreenCentreOf(go);
    ASSERT_TRUE(at.has_value()) << path;
    engine->GetInput().QueuePointerDown(*at);
    Frames(1);
    engine->GetInput().QueuePointerUp(*at);
    Frames(1);
  }
  void PressStart() {
    StartPanel* start = PanelManager::GetPanel<StartPanel>();
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->startGameButton);
    Press(start->startGameButton->gameObject()->Path());
  }
  void SetMoney(float money) {
    engine->GetStore().SetFloat(Data::TotalCurrency, money);
    // The store is written directly, so the event is raised by hand for whatever follows the
    // total, such as the buttons.
    GameController::OnTotalMoneyChanged.Raise();
  }
  [[nodiscard]] float Money() { return engine->GetStore().GetFloat(Data::TotalCurrency, 0); }
  MergeClickerGameController& Mode() { return *MergeClickerGameController::instance; }
  UpgradeButtonController& Button(const char* path) {
    // Nothing is checked here: the path must exist in the loaded scene and its object must carry
    // the component.
    return *engine->Find(path)->GetComponent<UpgradeButtonController>();
  }
  [[nodiscard]] bool Enabled(const char* path) const {
    return engine->Find(path)->GetComponent<eng::Button>()->IsInteractable();
  }
  // Balls per level, one to five.
  [[nodiscard]] std::array<size_t, 5> Counts() {
    std::array<size_t, 5> n{};
    for (size_t i = 0; i < 5; ++i) n[i] = Mode().ballsInGame[i].size();
    return n;
  }
  // Makes balls of these levels (in order) and lets the flights land.
  void MakeBalls(const std::vector<Levels>& levels) {
    // Calls the mode directly instead of the add button, so a test can choose the levels and needs
    // no money.
    for (Levels l : levels) ASSERT_NE(Mode().CreateBall(l, 0, 1.5f, -3), nullptr);
    Frames(40);
  }
  [[nodiscard]] static std::string Errors() {
    std::string out;
    for (auto& l : eng::Log::Lines())
      if (l.error) out += l.text + "\n";
    return out;
  }
  [[nodiscard]] static int ErrorCount() { return eng::Log::ErrorCount(); }
};

}  // namespace game::test
