#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "game/GameTypes.h"

namespace game::test {

// A throw-away game: content written to a temp folder (levels with a
// controller and the screens), a fresh store, analytics ready unless told.
struct GameFixture : ::testing::Test {
  std::filesystem::path dir;
  eng::TypeRegistry registry;
  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<eng::Content> content;

  GameFixture() {
    dir = std::filesystem::path(::testing::TempDir()) /
          ("game-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    eng::Log::SetEcho(false);
    eng::Log::Clear();
    game::RegisterGameTypes(registry);
    Write("content/common/assets/vars.json", R"({"assets": [
      {"type": "FloatVariable", "name": "Session", "Value": 0},
      {"type": "FloatVariable", "name": "Start", "Value": 250},
      {"type": "UpgradeVariable", "name": "Power", "UpgradeName": "Power", "InitialValue": 2},
      {"type": "UpgradeVariable", "name": "Income", "UpgradeName": "Income", "InitialValue": 1.5}]})");
  }
  ~GameFixture() override {
    engine.reset();
    std::filesystem::remove_all(dir);
  }

  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel) << text;
  }

  // The objects of one level scene; passLevel and the starting screen vary by test.
  static std::string LevelObjects(bool passLevel = true, const std::string& starting = "UI/StartPanel",
                                  const std::string& controller = "RunnerGameController") {
    return R"([
      {"name": "GameController", "components": [{"type": ")" +
           controller + R"(",
        "Upgrades": ["Power", "Income"], "sessionCurrency": "Session", "totalCurrency": "Start",
        "passLevel": )" +
           (passLevel ? "true" : "false") + R"(}]},
      {"name": "UI", "components": [{"type": "PanelManager", "_startingPanel": ")" +
           starting + R"(",
        "_panels": ["UI/StartPanel", "UI/GamePlayPanel", "UI/LevelCompletedPanel", "UI/GameOverPanel",
                    "UI/PausePanel", "UI/SettingsPanel"]}],
       "children": [
        {"name": "StartPanel", "components": [{"type": "StartPanel"}]},
        {"name": "GamePlayPanel", "components": [{"type": "GamePlayPanel"}]},
        {"name": "LevelCompletedPanel", "components": [{"type": "LevelCompletedPanel"}]},
        {"name": "GameOverPanel", "components": [{"type": "GameOverPanel"}]},
        {"name": "PausePanel", "components": [{"type": "PausePanel"}]},
        {"name": "SettingsPanel", "components": [{"type": "SettingsPanel"}]}]}])";
  }
  // levels level scenes after "Boot" (a LevelController) and "Other".
  void MakeGame(int levels, const std::string& levelObjects = LevelObjects()) {
    std::string list = R"("Boot", "Other")";
    for (int i = 1; i <= levels; ++i) {
      list += ", \"Level " + std::to_string(i) + "\"";
      Write("content/g/scenes/Level " + std::to_string(i) + ".json",
            R"({"scene": "Level )" + std::to_string(i) + R"(", "objects": )" + levelObjects + "}");
    }
    Write("content/g/build.json", "{\"scenes\": [" + list + "]}");
    Write(
        "content/g/scenes/Boot.json",
        R"({"scene": "Boot", "objects": [{"name": "Loader", "components": [{"type": "LevelController"}]}]})");
    Write("content/g/scenes/Other.json", R"({"scene": "Other", "objects": []})");
  }

  // A new run on the same save folder (as the next start of the game).
  void Boot(const std::string& scene, bool analyticsReady = true) {
    content.reset();
    engine.reset();
    engine = std::make_unique<eng::Engine>();
    content = std::make_unique<eng::Content>(registry);
    engine->GetStore().Open((dir / "save" / "progress.db").string());
    engine->GetAnalytics().Configure((dir / "save").string(), "", analyticsReady);
    ASSERT_TRUE(content->Open((dir / "content").string(), "g"));
    engine->SetSceneSource(content.get());
    engine->LoadScene(scene);
    Frames(1);
    ASSERT_FALSE(engine->LastLoadFailed()) << Errors();
  }
  [[nodiscard]] static std::string Errors() {
    std::string out;
    for (auto& l : eng::Log::Lines())
      if (l.error) out += l.text + "\n";
    return out;
  }
  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) engine->Step(dt);
  }
  eng::Store& Store() { return engine->GetStore(); }
  [[nodiscard]] bool Logged(const std::string& line) const {
    for (auto& l : eng::Log::Lines())
      if (l.text == line) return true;
    return false;
  }
};

}  // namespace game::test
