// carrunner-tool: content edits a level designer runs from the command line.
//
//   carrunner-tool build-level-end SCENE [--content DIR] [--game NAME] [--highscore-z Z]
//
// Lays the level-end row out of the scene's EndGameManager settings and writes
// it into the scene file, since the running game only reads the stored row.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "game/runner/EndGameManager.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

json* FindManager(json& objects, json*& component) {
  for (auto& o : objects) {
    if (o.contains("components"))
      for (auto& c : o["components"])
        if (c.value("type", "") == "EndGameManager") {
          component = &c;
          return &o;
        }
    if (o.contains("children"))
      if (json* found = FindManager(o["children"], component)) return found;
  }
  return nullptr;
}

std::string TemplateOf(const json& c, const char* key) {
  return c.contains(key) && c[key].is_string() ? c[key].get<std::string>() : std::string();
}

// An instance's tag is its own or, failing that, its template's.
std::string TagOf(const json& o, const fs::path& contentDir, const std::string& game) {
  if (o.contains("tag")) return o["tag"].get<std::string>();
  if (!o.contains("template")) return "";
  for (const char* where : {"common", game.c_str()}) {
    const fs::path file = contentDir / where / "templates" / (o["template"].get<std::string>() + ".json");
    std::ifstream in(file);
    if (!in) continue;
    const json t = json::parse(in, nullptr, false);
    if (!t.is_discarded()) return t.value("tag", "");
  }
  return "";
}

int BuildLevelEnd(const std::string& sceneArg, const fs::path& contentDir, const std::string& game,
                  float highscoreZ) {
  fs::path file = sceneArg;
  if (!fs::exists(file)) file = contentDir / game / "scenes" / (sceneArg + ".json");
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "carrunner-tool: no scene file %s\n", file.string().c_str());
    return 2;
  }
  json scene = json::parse(in, nullptr, false);
  in.close();
  if (scene.is_discarded() || !scene.contains("objects")) {
    std::fprintf(stderr, "carrunner-tool: %s is not a scene file\n", file.string().c_str());
    return 2;
  }
  json* component = nullptr;
  json* holder = FindManager(scene["objects"], component);
  if (!holder) {
    std::fprintf(stderr, "carrunner-tool: %s has no EndGameManager\n", file.string().c_str());
    return 2;
  }
  game::EndGameManager m;
  const json& c = *component;
  m.obstaclePrefab.name = TemplateOf(c, "obstaclePrefab");
  m.bigObstaclePrefab.name = TemplateOf(c, "bigObstaclePrefab");
  m.bigPrizePrefab.name = TemplateOf(c, "bigPrizePrefab");
  m.obstacleStartHealth = c.value("obstacleStartHealth", m.obstacleStartHealth);
  m.obstacleHealthIncrease = c.value("obstacleHealthIncrease", m.obstacleHealthIncrease);
  m.obstacleHealthIncreaseOfIncrease =
      c.value("obstacleHealthIncreaseOfIncrease", m.obstacleHealthIncreaseOfIncrease);
  m.bigObstacleExtraHealth = c.value("bigObstacleExtraHealth", m.bigObstacleExtraHealth);
  m.obstacleXAmount = c.value("obstacleXAmount", m.obstacleXAmount);
  m.obstacleZAmount = c.value("obstacleZAmount", m.obstacleZAmount);
  m.bigObstacleAppearanceNumber = c.value("bigObstacleAppearanceNumber", m.bigObstacleAppearanceNumber);
  m.showBigPrize = c.value("showBigPrize", m.showBigPrize);
  m.obstacleLength = c.value("obstacleLength", m.obstacleLength);
  m.useHighscorePost = c.value("useHighscorePost", m.useHighscorePost);

  const auto plan = m.PlanLevelEnd();
  if (!m.obstaclePrefab.IsSet()) {
    std::fprintf(stderr, "carrunner-tool: You did not assign obstaclePrefab. Cannot create level end.\n");
    return 1;
  }
  // Keep child 0 and every highscore post; the old row goes.
  json kept = json::array();
  json& children = (*holder)["children"];
  if (children.is_array()) {
    for (size_t i = 0; i < children.size(); ++i)
      if (i == 0 || TagOf(children[i], contentDir, game) == "Highscore") kept.push_back(children[i]);
  }
  for (auto& post : kept) {
    if (TagOf(post, contentDir, game) != "Highscore") continue;
    if (!m.useHighscorePost) {
      post["active"] = false;
      continue;
    }
    post["active"] = true;
    json pos = post.value("position", json::array({0, 0, 0}));
    pos[2] = highscoreZ;
    post["position"] = pos;
    post["override"]["Label"]["set"]["Text"]["text"] = std::to_string(int(highscoreZ));
  }
  int row = 0;
  float lastZ = -1e9f;
  int inRow = 0;
  static const char* kSides[] = {"Left", "Middle", "Right"};
  for (const auto& p : plan) {
    using Kind = game::EndGameManager::Placement::Kind;
    json o;
    if (p.kind == Kind::Prize) {
      o = {{"template", m.bigPrizePrefab.name}, {"name", "Prize"}};
    } else {
      if (p.position.z != lastZ) {
        if (lastZ > -1e9f) ++row;
        lastZ = p.position.z;
        inRow = 0;
      }
      const std::string name = p.kind == Kind::BigObstacle
                                   ? "Row " + std::to_string(row) + " Big"
                                   : "Row " + std::to_string(row) + " " + kSides[inRow++ % 3];
      o = {{"template", p.kind == Kind::BigObstacle ? m.bigObstaclePrefab.name : m.obstaclePrefab.name},
           {"name", name},
           {"set", {{"ObstacleController", {{"maxHealth", p.health}}}}}};
    }
    o["position"] = {p.position.x, p.position.y, p.position.z};
    kept.push_back(std::move(o));
  }
  children = std::move(kept);
  std::ofstream out(file, std::ios::binary);
  out << scene.dump(1) << "\n";
  if (!out) {
    std::fprintf(stderr, "carrunner-tool: cannot write %s\n", file.string().c_str());
    return 1;
  }
  std::printf("%s: level end of %zu objects written\n", file.string().c_str(), plan.size());
  return 0;
}

int Usage() {
  std::fputs("usage: carrunner-tool build-level-end SCENE [--content DIR] [--game NAME] [--highscore-z Z]\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::string(argv[1]) != "build-level-end") return Usage();
  fs::path contentDir = CARRUNNER_CONTENT_DIR;
  std::string game = "car-runner";
  float highscoreZ = 0;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    if (a == "--content")
      contentDir = argv[++i];
    else if (a == "--game")
      game = argv[++i];
    else if (a == "--highscore-z") {
      char* end = nullptr;
      highscoreZ = std::strtof(argv[++i], &end);
      if (!end || *end) return Usage();
    } else
      return Usage();
  }
  eng::Log::SetEcho(false);
  return BuildLevelEnd(argv[2], contentDir, game, highscoreZ);
}
