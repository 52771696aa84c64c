// carrunner: the game, in a window or headless (tests, tools, CI).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/Script.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/core/QaCommands.h"

namespace fs = std::filesystem;

namespace {

std::string DefaultSaveDir(const std::string& game) {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    return (fs::path(x) / "carrunner" / game).string();
  if (const char* h = std::getenv("HOME"); h && *h)
    return (fs::path(h) / ".local" / "share" / "carrunner" / game).string();
  return (fs::path(".carrunner") / game).string();
}

nlohmann::json Vec(glm::vec3 v) { return {v.x, v.y, v.z}; }

nlohmann::json DumpObjects(eng::Engine& engine) {
  nlohmann::json out = nlohmann::json::array();
  std::function<void(eng::GameObject*)> walk = [&](eng::GameObject* g) {
    nlohmann::json o = {{"path", g->Path()},
                        {"active", g->ActiveInHierarchy()},
                        {"position", Vec(g->GetTransform().Position())}};
    if (auto* t = g->GetComponent<eng::Text>()) o["text"] = t->text;
    out.push_back(std::move(o));
    for (auto* c : g->Children()) walk(c);
  };
  for (auto* r : engine.Roots())
    if (!r->SurvivesSceneLoad() && !r->DestroyPending()) walk(r);
  return out;
}

bool WriteDump(const std::string& target, const nlohmann::json& doc) {
  const std::string text = doc.dump(2) + "\n";
  if (target == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return true;
  }
  std::ofstream f(target, std::ios::binary);
  f << text;
  if (!f) {
    std::fprintf(stderr, "carrunner: cannot write the state dump to %s\n", target.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  app::CommandLine cl;
  std::string error;
  if (!cl.Parse(argc, argv, error)) {
    std::fprintf(stderr, "carrunner: %s\n%s", error.c_str(), app::CommandLine::Usage());
    return 2;
  }
  if (cl.help) {
    std::fputs(app::CommandLine::Usage(), stdout);
    return 0;
  }
  if (!cl.headless) {
    std::fprintf(stderr, "carrunner: this build has no window yet; running headless (--headless)\n");
    cl.headless = true;
  }
  if (cl.headless && !cl.frames) cl.frames = 600;

  eng::Engine engine;
  engine.GetRandom().Reseed(cl.seed);
  const std::string saveDir = cl.saveDir.empty() ? DefaultSaveDir(cl.game) : cl.saveDir;
  eng::Settings& settings = engine.GetSettings();
  settings.SetDefault("analytics.ready", "true");
  settings.SetDefault("analytics.remote_config", (fs::path(saveDir) / "remote-config.json").string());
  settings.SetDefault("morvik.url", "https://www.instagram.com/");
  settings.LoadFile((fs::path(saveDir) / "settings.json").string());
  for (auto& [k, v] : cl.settings) settings.Set(k, v);

  engine.GetStore().Open((fs::path(saveDir) / "progress.db").string());
  engine.GetAnalytics().Configure(saveDir, settings.Get("analytics.remote_config"),
                                  settings.GetBool("analytics.ready", true));

  eng::TypeRegistry registry;
  game::RegisterGameTypes(registry);
  eng::Content content(registry);
  const std::string contentDir = cl.contentDir.empty() ? std::string(CARRUNNER_CONTENT_DIR) : cl.contentDir;
  if (!content.Open(contentDir, cl.game)) {
    std::fprintf(stderr, "carrunner: the content of %s could not be loaded (see the error above)\n",
                 cl.game.c_str());
    return 2;
  }
  engine.SetSceneSource(&content);
  if (content.BuildList().empty()) {
    std::fprintf(stderr, "carrunner: the build list of %s is empty\n", cl.game.c_str());
    return 2;
  }

  app::Script script;
  if (!cl.script.empty() && !script.Load(cl.script, error)) {
    std::fprintf(stderr, "carrunner: %s\n", error.c_str());
    return 2;
  }

  engine.LoadScene(cl.scene.empty() ? content.BuildList().front() : cl.scene);
  long frame = 0;
  int status = 0;
  for (; frame < *cl.frames; ++frame) {
    script.Apply(engine, frame + 1);
    engine.Step(cl.dt);
    if (engine.LastLoadFailed() && engine.ActiveSceneName().empty()) {
      std::fprintf(stderr, "carrunner: the first scene could not be loaded (see the error above)\n");
      status = 2;
      ++frame;
      break;
    }
  }

  nlohmann::json dump;
  if (!cl.dumpState.empty()) {
    dump["scene"] = engine.ActiveSceneName();
    const std::string screen = game::CurrentScreenKind();
    dump["screen"] = screen.empty() ? nlohmann::json(nullptr) : nlohmann::json(screen);
    dump["frames"] = frame;
    dump["objects"] = DumpObjects(engine);
  }
  engine.Shutdown();  // as at application quit: the store is written
  if (!cl.dumpState.empty()) {
    dump["saved"] = engine.GetStore().ToJson();
    dump["log"] = eng::Log::Formatted();
    if (!WriteDump(cl.dumpState, dump) && status == 0) status = 1;
  }
  return status;
}
