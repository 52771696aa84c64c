// carrunner-tool: content edits a level designer runs from the command line.
//
//   carrunner-tool build-level-end SCENE [--content DIR] [--game NAME] [--highscore-z Z]
//
// Lays the level-end row out of the scene's EndGameManager settings and writes
// it into the scene file, since the running game only reads the stored row.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/JsonFile.h"
#include "game/runner/EndGameManager.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A scene the tool cannot use: one line on stderr, exit 2.
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Renders an offending value for an error message. The replace handler turns invalid UTF-8 into a
// substitute character instead of throwing, so a bad string can still be reported. Text over 40
// bytes becomes its first 37 plus three dots.
std::string Shown(const json& v) {
  std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
  return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// The manager's fields, checked as the game's loader checks them.
class ManagerFields {
 public:
  // Holds a reference to the component, not a copy, so the scene's JSON must outlive this object.
  ManagerFields(const json& c, std::string where) : c_(c), where_(std::move(where)) {}
  // A missing key leaves v at the value it came in with, so the manager's own defaults apply. A
  // float without a fraction counts as whole: 3.0 is read as 3, while 3.5, "3" and null are
  // refused.
  void Int(const char* key, int& v, long long lo = INT_MIN, long long hi = INT_MAX) const {
    const json* j = Get(key);
    if (!j) return;
    const bool whole = j->is_number_integer() || (j->is_number_float() && std::isfinite(j->get<double>()) &&
                                                  j->get<double>() == std::trunc(j->get<double>()));
    const double d = whole ? j->get<double>() : 0;
    if (!whole || d < double(lo) || d > double(hi))
      Fail(key, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi), *j);
    // The range test above ran on the double, and the widest range allowed is that of int, so this
    // conversion cannot overflow.
    v = int(d);
  }
  void Float(const char* key, float& v) const {
    const json* j = Get(key);
    if (!j) return;
    // The bound sits just under the largest float, so a double such as 1e39 is refused here rather
    // than overflowing in the conversion below.
    if (!j->is_number() || !std::isfinite(j->get<double>()) || std::fabs(j->get<double>()) > 3.4e38)
      Fail(key, "a finite number", *j);
    v = j->get<float>();
  }
  void Bool(const char* key, bool& v) const {
    const json* j = Get(key);
    if (!j) return;
    if (!j->is_boolean()) Fail(key, "true or false", *j);
    v = j->get<bool>();
  }
  // Unlike the number and bool readers, this one accepts null and treats it like a missing key:
  // both give an empty name.
  [[nodiscard]] std::string Template(const char* key) const {
    const json* j = Get(key);
    if (!j || j->is_null()) return {};
    if (!j->is_string()) Fail(key, "a template name", *j);
    return j->get<std::string>();
  }

 private:
  const json* Get(const char* key) const {
    auto it = c_.find(key);
    return it == c_.end() ? nullptr : &*it;
  }
  // Leaves BuildLevelEnd through an exception that main turns into exit code 2. The fields are
  // read before the output stream is opened, so a refused value leaves the scene file as it was.
  [[noreturn]] void Fail(const char* key, const std::string& expected, const json& got) const {
    throw Refusal(where_ + ": EndGameManager." + key + ": expected " + expected + ", got " + Shown(got));
  }
  const json& c_;
  std::string where_;
};

// Depth-first search for the first object carrying the manager, testing an object's own components
// before its children. Returns that object and sets component only on success. Both pointers lead
// into the caller's JSON tree, so edits through them change the scene itself.
json* FindManager(json& objects, json*& component) {
  if (!objects.is_array()) return nullptr;
  for (auto& o : objects) {
    if (!o.is_object()) continue;
    if (auto cs = o.find("components"); cs != o.end() && cs->is_array())
      for (auto& c : *cs)
        if (c.is_object() && c.contains("type") && c["type"] == "EndGameManager") {
          component = &c;
          return &o;
        }
    if (auto ch = o.find("children"); ch != o.end())
      if (json* found = FindManager(*ch, component)) return found;
  }
  return nullptr;
}

// An instance's tag is its own or, failing that, its template's.
std::string TagOf(const json& o, const fs::path& contentDir, const std::string& game) {
  if (!o.is_object()) return "";
  // An instance's own tag settles the matter even when it is not a string: that counts as no tag,
  // and the template is not consulted.
  if (auto tag = o.find("tag"); tag != o.end()) return tag->is_string() ? tag->get<std::string>() : "";
  auto name = o.find("template");
  if (name == o.end() || !name->is_string()) return "";
  // The game's own template replaces a common one of the same name.
  for (const char* where : {game.c_str(), "common"}) {
    const fs::path file = contentDir / where / "templates" / (name->get<std::string>() + ".json");
    json t;
    std::string error;
    // A template that cannot be read passes the search on to the next folder. The first one that
    // can be read decides, even if it has no tag.
    if (!eng::JsonFile::Read(file.string(), t, error)) continue;
    auto tag = t.is_object() ? t.find("tag") : t.end();
    return tag != t.end() && tag->is_string() ? tag->get<std::string>() : "";
  }
  return "";
}

// Finds the manager, reads its fields, plans the row, rebuilds the holder's children in memory and
// only then writes the file. Returns 2 for a scene it cannot use, 1 for an unassigned
// obstaclePrefab or a failed write, and 0 on success.
int BuildLevelEnd(const std::string& sceneArg, const fs::path& contentDir, const std::string& game,
                  std::optional<float> highscoreZ) {
  fs::path file = sceneArg;
  // The argument is tried as a path first, then as a scene name: "level3" becomes
  // car-runner/scenes/level3.json under the content folder with the default game.
  if (!fs::exists(file)) file = contentDir / game / "scenes" / (sceneArg + ".json");
  if (!fs::exists(file)) {
    std::fprintf(stderr, "carrunner-tool: no scene file %s\n", file.string().c_str());
    return 2;
  }
  json scene;
  std::string error;
  if (!eng::JsonFile::Read(file.string(), scene, error)) {
    std::fprintf(stderr, "carrunner-tool: %s\n", error.c_str());
    return 2;
  }
  if (!scene.is_object() || !scene.contains("objects")) {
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
  const ManagerFields f(*component, file.string());
  m.obstaclePrefab.name = f.Template("obstaclePrefab");
  m.bigObstaclePrefab.name = f.Template("bigObstaclePrefab");
  m.bigPrizePrefab.name = f.Template("bigPrizePrefab");
  f.Int("obstacleStartHealth", m.obstacleStartHealth);
  f.Int("obstacleHealthIncrease", m.obstacleHealthIncrease);
  f.Int("obstacleHealthIncreaseOfIncrease", m.obstacleHealthIncreaseOfIncrease);
  f.Int("bigObstacleExtraHealth", m.bigObstacleExtraHealth);
  f.Float("obstacleXAmount", m.obstacleXAmount);
  f.Float("obstacleZAmount", m.obstacleZAmount);
  f.Int("bigObstacleAppearanceNumber", m.bigObstacleAppearanceNumber);
  f.Bool("showBigPrize", m.showBigPrize);
  f.Int("obstacleLength", m.obstacleLength, 0, game::EndGameManager::kMaxObstacleLength);
  f.Bool("useHighscorePost", m.useHighscorePost);

  const auto plan = m.PlanLevelEnd();
  if (!m.obstaclePrefab.IsSet()) {
    std::fprintf(stderr, "carrunner-tool: You did not assign obstaclePrefab. Cannot create level end.\n");
    return 1;
  }
  // Keep child 0 and every highscore post; the old row goes.
  json kept = json::array();
  json& children = (*holder)["children"];  // a holder without children gets the list
  if (children.is_array()) {
    // Child 0 stays whatever its tag. Elements are copied, so the original list remains intact
    // until it is replaced as a whole further down.
    for (size_t i = 0; i < children.size(); ++i)
      if (i == 0 || TagOf(children[i], contentDir, game) == "Highscore") kept.push_back(children[i]);
  }
  for (auto& post : kept) {
    if (TagOf(post, contentDir, game) != "Highscore") continue;
    // With the setting off, posts are deactivated rather than dropped, so a later run with it on
    // can activate them again.
    if (!m.useHighscorePost) {
      post["active"] = false;
      continue;
    }
    post["active"] = true;
    // Without a score given, the post stays where the designer put it.
    if (!highscoreZ) continue;
    // A position that is not a three-element array is replaced by the origin, since only z is set
    // below and x and y must come from somewhere.
    json pos = post.contains("position") && post["position"].is_array() && post["position"].size() == 3
                   ? post["position"]
                   : json::array({0, 0, 0});
    pos[2] = *highscoreZ;
    post["position"] = pos;
    // Indexing creates whichever of these nested objects are missing. The label drops the fraction
    // while the position keeps it: 152.8 shows as "152".
    post["override"]["Label"]["set"]["Text"]["text"] = std::to_string(int(*highscoreZ));
  }
  // Rows are numbered by changes of z in plan order, so placements of one row must be adjacent and
  // have exactly equal z. Obstacles at z 10, 10, 10, 20 become Row 0 Left, Row 0 Middle, Row 0
  // Right and Row 1 Left.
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
        // The first obstacle still sees the starting value of lastZ, which keeps the first row at
        // number 0.
        if (lastZ > -1e9f) ++row;
        lastZ = p.position.z;
        inRow = 0;
      }
      // Only ordinary obstacles advance inRow, so a big one does not use up a side name. A fourth
      // ordinary one in a row would wrap round to Left.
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
  // Replaces the old list in one step, with the kept children first and the new placements after
  // them in plan order.
  children = std::move(kept);
  std::ofstream out(file, std::ios::binary);
  out << scene.dump(1) << "\n";
  if (!out) {
    std::fprintf(stderr, "carrunner-tool: cannot write %s\n", file.string().c_str());
    return 1;
  }
  // The count covers the planned placements only, not the children that were kept.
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
  std::optional<float> highscoreZ;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    // Each option takes a value, so a last argument standing alone is a usage error whatever it
    // says.
    if (i + 1 >= argc) return Usage();
    if (a == "--content")
      contentDir = argv[++i];
    else if (a == "--game")
      game = argv[++i];
    else if (a == "--highscore-z") {
      char* end = nullptr;
      // Text left over after the number, as in "12m", makes *end non-zero and is refused.
      const float z = std::strtof(argv[++i], &end);
      // The post's label prints it as a whole number.
      if (!end || *end || !std::isfinite(z) || std::fabs(z) > 1e7f) return Usage();
      highscoreZ = z;
    } else
      return Usage();
  }
  eng::Log::SetEcho(false);
  // Refusal derives from std::exception, so its handler must come first. Its message already names
  // the scene file, whereas the general handler adds the scene argument itself.
  try {
    return BuildLevelEnd(argv[2], contentDir, game, highscoreZ);
  } catch (const Refusal& e) {
    std::fprintf(stderr, "carrunner-tool: %s\n", e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "carrunner-tool: %s: cannot build the level end: %s\n", argv[2], e.what());
  }
  // Reached from both handlers, giving the same exit code as a usage error.
  return 2;
}
