// carrunner: the game, in a window or headless (tests, tools, CI).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/CommandLine.h"
#include "app/Script.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/data/Content.h"
#include "engine/data/JsonWriteVisitor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/SdlAudioBackend.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/services/Links.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/GameTypes.h"
#include "game/core/QaCommands.h"
#include "game/modes/merge_gate/MergeGatePilot.h"
#include "game/runner/AutoPilot.h"

namespace fs = std::filesystem;

namespace {

std::string DefaultSaveDir(const std::string& game) {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    return (fs::path(x) / "carrunner" / game).string();
  if (const char* h = std::getenv("HOME"); h && *h)
    return (fs::path(h) / ".local" / "share" / "carrunner" / game).string();
  return (fs::path(".carrunner") / game).string();
}

constexpr size_t kMaxFrameTimes = 1 << 17;  // over half an hour at 60 fps

nlohmann::json Vec(glm::vec3 v) { return {v.x, v.y, v.z}; }

// The fields of g's components of the given types: {"Type": {...}}; a second
// component of one type on the same object is "Type#1", and so on.
nlohmann::json DumpFields(eng::GameObject* g, const std::vector<std::string>& types) {
  nlohmann::json out = nlohmann::json::object();
  for (const std::string& type : types) {
    int seen = 0;
    for (auto& c : g->Components()) {
      if (!c || type != c->TypeName()) continue;
      const std::string key = seen ? type + "#" + std::to_string(seen) : type;
      out[key] = eng::JsonWriteVisitor::FieldsOf(*c);
      ++seen;
    }
  }
  return out;
}

nlohmann::json DumpObjects(eng::Engine& engine, const std::vector<std::string>& fieldTypes) {
  nlohmann::json out = nlohmann::json::array();
  std::function<void(eng::GameObject*)> walk = [&](eng::GameObject* g) {
    nlohmann::json o = {{"path", eng::ValidUtf8(g->Path())},
                        {"active", g->ActiveInHierarchy()},
                        {"position", Vec(g->GetTransform().Position())}};
    if (auto* t = g->GetComponent<eng::Text>()) o["text"] = eng::ValidUtf8(t->text);
    if (!fieldTypes.empty())
      if (nlohmann::json f = DumpFields(g, fieldTypes); !f.empty()) o["fields"] = std::move(f);
    out.push_back(std::move(o));
    for (auto* c : g->Children()) walk(c);
  };
  for (auto* r : engine.Roots())
    if (!r->SurvivesSceneLoad() && !r->DestroyPending()) walk(r);
  return out;
}

// Every asset of the run by name, as {"type": T, field: value, ...}.
nlohmann::json DumpAssets(const eng::Content& content) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& a : content.Assets()) {
    nlohmann::json fields = eng::JsonWriteVisitor::FieldsOf(*a);
    fields["type"] = a->TypeName();
    out[eng::ValidUtf8(a->Name())] = std::move(fields);
  }
  return out;
}

// What the scene shows, taken while it still stands.
void DumpScene(nlohmann::json& dump, eng::Engine& engine, long frames, float masterVolume,
               const std::vector<std::string>& fieldTypes) {
  dump["scene"] = eng::ValidUtf8(engine.ActiveSceneName());
  const std::string screen = game::CurrentScreenKind();
  dump["screen"] = screen.empty() ? nlohmann::json(nullptr) : nlohmann::json(screen);
  dump["frames"] = frames;
  dump["history"] = game::ScreenHistoryDepth();
  dump["timeScale"] = engine.GetTime().timeScale;
  dump["masterVolume"] = masterVolume;
  dump["objects"] = DumpObjects(engine, fieldTypes);
}

// Saved keys and texts may hold any bytes (an old build, a hand-edited store).
nlohmann::json DumpSaved(const eng::Store& store) {
  const nlohmann::json saved = store.ToJson();
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : saved.items())
    out[eng::ValidUtf8(key)] =
        value.is_string() ? nlohmann::json(eng::ValidUtf8(value.get<std::string>())) : value;
  return out;
}

bool WriteDump(const std::string& target, const nlohmann::json& doc) {
  // Every text is UTF-8 by now; replacing is only the last guard against a throw here.
  const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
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

// Median and 99th percentile of a window run's frame times, in ms.
nlohmann::json FrameTimeFigures(std::vector<float> ms) {
  if (ms.empty()) return nullptr;
  auto at = [&](double q) {
    auto it = ms.begin() + long(q * double(ms.size() - 1) + 0.5);
    std::nth_element(ms.begin(), it, ms.end());
    return *it;
  };
  return {{"median", at(0.5)}, {"p99", at(0.99)}};
}

// A stop before the frame loop: one line on stderr, and the same line in the dump's log.
int Refuse(std::string& fatal, const std::string& why) {
  std::fprintf(stderr, "carrunner: %s\n", why.c_str());
  fatal = why;
  return 2;
}

// Everything after the command line. Fills the scene part of dump when it gets
// that far; main adds the rest on every way out.
int Run(const app::CommandLine& cl, eng::Engine& engine, eng::Content& content,
        const eng::TypeRegistry& registry, nlohmann::json& dump, std::string& fatal) {
  std::string error;
  // The window first: without a display nothing else (store, save folder) is touched.
  std::unique_ptr<eng::Window> window;
  bool pacing = true;  // off: no sleep and no vsync, to measure the headroom
  for (auto& [k, v] : cl.settings)
    if (k == "render.pacing") pacing = !(v == "false" || v == "0");
  if (!cl.headless) {
    window = std::make_unique<eng::Window>();
    eng::Window::Options wo;
    // Read before the settings are: only the command line can ask for GL ES.
    for (auto& [k, v] : cl.settings)
      if (k == "render.gles") wo.gles = v == "true" || v == "1";
    wo.vsync = pacing;
    if (!window->Open(wo, error)) return Refuse(fatal, error);
  }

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

  const std::string contentDir = cl.contentDir.empty() ? std::string(CARRUNNER_CONTENT_DIR) : cl.contentDir;
  if (!content.Open(contentDir, cl.game))
    return Refuse(fatal, "the content of " + cl.game + " could not be loaded (see the error above)");
  engine.SetSceneSource(&content);
  if (content.BuildList().empty()) return Refuse(fatal, "the build list of " + cl.game + " is empty");
  const std::vector<std::string> types = registry.ComponentTypes();
  for (const std::string& t : cl.dumpFields)
    if (std::find(types.begin(), types.end(), t) == types.end())
      return Refuse(fatal, "--dump-fields: no component type \"" + t + "\"");

  app::Script script;
  if (!cl.script.empty() && !script.Load(cl.script, error)) return Refuse(fatal, error);
  if (cl.headless && script.HasScreenshots())
    std::fprintf(stderr, "carrunner: script screenshots need a window; ignored with --headless\n");

  // The same systems in both modes, so a script plays out alike with and without a window.
  std::unique_ptr<eng::AudioBackend> audioBackend;
  eng::SdlAudioBackend* deviceAudio = nullptr;
  if (window) {
    auto sdl = std::make_unique<eng::SdlAudioBackend>();
    deviceAudio = sdl.get();
    audioBackend = std::move(sdl);
  } else {
    audioBackend = std::make_unique<eng::NullAudioBackend>();
  }
  eng::AudioSystem audio(engine, *audioBackend);
  eng::UiSystem ui(engine);
  eng::PhysicsWorld physics(engine);
  eng::TweenService tweens(engine);

  std::unique_ptr<eng::Renderer> renderer;
  std::unique_ptr<eng::LinkOpener> links;
  // The renderer does not leave the engine by itself; it must before it goes, whichever way out.
  struct Detach {
    eng::Engine& engine;
    eng::Renderer* renderer = nullptr;
    ~Detach() {
      if (renderer) engine.RemoveSystem(renderer);
    }
  } detach{engine};
  if (window) {
    renderer = std::make_unique<eng::Renderer>(engine);
    eng::Renderer::Options ro;
    ro.contentRoot = contentDir;
    ro.font = settings.Get("ui.font", "Lato Black");
    ro.iconFont = settings.Get("ui.icon_font", "");
    ro.gles = window->IsGles();
    if (!renderer->Init(ro, error))
      return Refuse(fatal, "cannot draw in this window: " + error + "; run with --headless");
    engine.AddSystem(renderer.get());
    detach.renderer = renderer.get();
    links = std::make_unique<eng::LinkOpener>(settings.Get("links.opener", "xdg-open"));
    eng::Links::SetCurrent(links.get());
  }

  long frame = 0;
  int status = 0;
  std::vector<float> frameMs;  // window runs: each frame's length, start to start
  if (window) frameMs.reserve(kMaxFrameTimes);
  try {
    engine.LoadScene(cl.scene.empty() ? content.BuildList().front() : cl.scene);
    game::AutoPilot pilot;
    game::MergeGatePilot mergePilot;  // the merge gate level's own bot
    using Clock = std::chrono::steady_clock;
    Clock::time_point frameStart = Clock::now();
    float dt = cl.dt;  // the first window frame has no measured predecessor
    while (!cl.frames || frame < *cl.frames) {
      if (window) {
        window->PumpEvents(engine);
        if (window->QuitRequested()) break;
        if (window->Minimized()) {
          // Nothing to show: hold the game still instead of spinning.
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          frameStart = Clock::now();
          continue;
        }
      }
      script.Apply(engine, frame + 1);
      if (cl.autoplay && cl.game == "merge-gate")
        mergePilot.Tick(engine);
      else if (cl.autoplay)
        pilot.Tick(engine);
      engine.Step(dt);
      ++frame;
      if (engine.LastLoadFailed() && engine.ActiveSceneName().empty()) {
        std::fprintf(stderr, "carrunner: the first scene could not be loaded (see the error above)\n");
        status = 2;
        break;
      }
      if (!window) continue;
      for (const std::string& file : script.ScreenshotsAt(frame)) {
        if (!renderer->SaveScreenshot(file, error)) {
          std::fprintf(stderr, "carrunner: screenshot: %s\n", error.c_str());
          status = 1;
        }
      }
      window->Swap();
      links->Reap();
      deviceAudio->Collect();
      const int target = engine.GetTime().targetFrameRate;
      const int refresh = window->RefreshRate();
      // Vsync already paces at the display's rate; sleep only for a slower target.
      if (pacing && target > 0 && (!window->VsyncOn() || refresh <= 0 || target < refresh * 9 / 10))
        std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / target));
      const Clock::time_point now = Clock::now();
      if (frameMs.size() < kMaxFrameTimes)
        frameMs.push_back(std::chrono::duration<float, std::milli>(now - frameStart).count());
      dt = cl.dtGiven ? cl.dt : std::min(0.1f, std::chrono::duration<float>(now - frameStart).count());
      frameStart = now;
    }
    if (renderer && !cl.screenshot.empty()) {
      // The last frame is already on screen: draw it once more and read it before any swap.
      renderer->DrawFrame();
      if (!renderer->SaveScreenshot(cl.screenshot, error)) {
        std::fprintf(stderr, "carrunner: screenshot: %s\n", error.c_str());
        if (status == 0) status = 1;
      }
    }
  } catch (const std::exception& e) {
    // Still a quit: the scene is dumped and the store written below.
    eng::Log::Error(std::string("carrunner: the game stopped on an unexpected error: ") + e.what());
    status = 1;
  }

  if (!cl.dumpState.empty()) {
    DumpScene(dump, engine, frame, audio.MasterVolume(), cl.dumpFields);
    if (window) dump["frameTime"] = FrameTimeFigures(std::move(frameMs));
  }
  engine.Shutdown();  // as at application quit: the store is written
  eng::Links::SetCurrent(nullptr);
  return status;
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
  if (cl.quiet) eng::Log::SetEchoPlainLines(false);
  if (!cl.logFile.empty() && !eng::Log::OpenFile(cl.logFile, error))
    std::fprintf(stderr, "carrunner: %s\n", error.c_str());
  if (cl.headless && !cl.screenshot.empty())
    std::fprintf(stderr, "carrunner: --screenshot needs a window; ignored with --headless\n");
  if (cl.headless && !cl.frames) cl.frames = 600;

  eng::Engine engine;  // touches nothing on disk; here so that every way out can dump it
  eng::TypeRegistry registry;
  game::RegisterGameTypes(registry);
  eng::Content content(registry);  // goes before the engine, as the assets' users hold Refs only
  nlohmann::json dump = nlohmann::json::object();
  std::string fatal;  // why the run stopped before its frames, for the dump's log
  int status = 0;
  try {
    status = Run(cl, engine, content, registry, dump, fatal);
  } catch (const std::exception& e) {
    eng::Log::Error(std::string("carrunner: stopped on an unexpected error: ") + e.what());
    status = 1;
  } catch (...) {
    eng::Log::Error("carrunner: stopped on an unexpected error");
    status = 1;
  }
  if (cl.dumpState.empty()) return status;
  try {
    if (!dump.contains("scene")) DumpScene(dump, engine, 0, 1.0f, cl.dumpFields);
    // After the run, so the edits made during it show; none if the content never opened.
    dump["assets"] = DumpAssets(content);
    dump["saved"] = DumpSaved(engine.GetStore());
    auto log = eng::Log::Formatted();
    if (!fatal.empty()) log.push_back("ERROR: carrunner: " + eng::ValidUtf8(fatal));
    dump["log"] = std::move(log);
  } catch (const std::exception& e) {
    dump = {{"log", nlohmann::json::array(
                        {std::string("ERROR: carrunner: the state could not be gathered: ") + e.what()})}};
  }
  if (!WriteDump(cl.dumpState, dump) && status == 0) status = 1;
  return status;
}
