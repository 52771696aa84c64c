#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/screens/PanelManager.h"
#include "game/screens/StartPanel.h"
#include "tests/game/SystemsRig.h"

namespace game::test {

// A throw-away game: content written to a temp folder (levels with a
// controller and the shipped UI templates), a fresh store, analytics ready
// unless told, and the UI, tween, physics and (silent) audio systems of a real run.
struct GameFixture : SystemsRig {
  // Run settings ("screen.safe_area", ...) every Boot applies before loading.
  std::vector<std::pair<std::string, std::string>> settings;

  GameFixture() : SystemsRig("game") {
    Write("content/common/assets/vars.json", R"({"assets": [
      {"type": "FloatVariable", "name": "Session", "Value": 0},
      {"type": "FloatVariable", "name": "Start", "Value": 250},
      {"type": "UpgradeVariable", "name": "Power", "UpgradeName": "Power", "InitialValue": 2},
      {"type": "UpgradeVariable", "name": "Income", "UpgradeName": "Income", "InitialValue": 1.5}]})");
    // The session counter the shipped screens name, apart from what tests rewrite.
    Write("content/common/assets/screens.json",
          R"({"assets": [{"type": "FloatVariable", "name": "SessionCurrency", "Value": 0}]})");
    // The screens as the game ships them.
    for (const char* t : {"LevelUI", "CollectableImage", "UpgradeButtons", "UpgradeButton", "VariableEditor",
                          "VariableForm", "VariableButton", "VariableRow", "EditorVariables"}) {
      const std::string rel = std::string("content/common/templates/") + t + ".json";
      std::filesystem::create_directories((dir / rel).parent_path());
      std::filesystem::copy_file(std::filesystem::path(CARRUNNER_SOURCE_DIR) / rel, dir / rel);
    }
  }

  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel) << text;
  }

  // The objects of one level scene: a controller and the shipped screens.
  // passLevel, the starting screen and extra controller fields (text starting
  // with a comma) vary by test; `uiKeys` are the LevelUI instance's own keys.
  static std::string LevelObjects(bool passLevel = true, const std::string& starting = "UI/StartPanel",
                                  const std::string& controller = "RunnerGameController",
                                  const std::string& controllerFields = "", const std::string& uiKeys = "") {
    return R"([
      {"name": "GameController", "components": [{"type": ")" +
           controller + R"(",
        "Upgrades": ["Power", "Income"], "sessionCurrency": "SessionCurrency", "totalCurrency": "Start",
        "collectableImagePrefab": "CollectableImage", "passLevel": )" +
           (passLevel ? "true" : "false") + controllerFields + R"(}]},
      {"template": "LevelUI", "set": {"PanelManager": {"_startingPanel": ")" +
           starting + "\"}}" + (uiKeys.empty() ? "" : ", " + uiKeys) + "}]";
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
    Teardown();
    engine = std::make_unique<eng::Engine>();
    audio = std::make_unique<eng::AudioSystem>(*engine, audioBackend);
    ui = std::make_unique<eng::UiSystem>(*engine);
    tweens = std::make_unique<eng::TweenService>(*engine);
    physics = std::make_unique<eng::PhysicsWorld>(*engine);
    content = std::make_unique<eng::Content>(registry);
    engine->GetStore().Open((dir / "save" / "progress.db").string());
    engine->GetAnalytics().Configure((dir / "save").string(), "", analyticsReady);
    ASSERT_TRUE(content->Open((dir / "content").string(), "g"));
    engine->SetSceneSource(content.get());
    for (auto& [key, value] : settings) engine->GetSettings().Set(key, value);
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
  // A tap on a UI object as a player makes it: down and up at its centre.
  void Press(eng::GameObject* go) {
    ASSERT_NE(go, nullptr);
    const std::optional<glm::vec2> at = eng::UiSystem::ScreenCentreOf(go);
    ASSERT_TRUE(at.has_value()) << go->Path() << " has no rectangle";
    engine->GetInput().QueuePointerDown(*at);
    Frames(1);
    engine->GetInput().QueuePointerUp(*at);
    Frames(1);
  }
  void Press(const std::string& path) {
    eng::GameObject* go = engine->Find(path);
    ASSERT_NE(go, nullptr) << path;
    Press(go);
  }
  template <class C>
  void Press(const eng::Ref<C>& widget) {
    ASSERT_TRUE(widget) << "no widget";
    if constexpr (std::is_base_of_v<eng::GameObject, C>)
      Press(widget.get());
    else
      Press(widget->gameObject());
  }
  // The start screen's start area.
  void PressStart() {
    StartPanel* start = PanelManager::GetPanel<StartPanel>();
    ASSERT_NE(start, nullptr);
    Press(start->startGameButton);
  }
  eng::Store& Store() { return engine->GetStore(); }
  [[nodiscard]] bool Logged(const std::string& line) const {
    for (auto& l : eng::Log::Lines())
      if (l.text == line) return true;
    return false;
  }
};

}  // namespace game::test
