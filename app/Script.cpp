/*
 * Replays a JSON list of timed entries against the engine. Load checks the shape of each entry and
 * sorts them by frame, so Apply can read the fields without testing them again. Apply then turns
 * the entries of one frame into queued pointer events, typed text or commands, while screenshots
 * are left for the caller to fetch with ScreenshotsAt. Object paths are looked up only when an
 * entry runs; one that fails is logged and skipped, and the script goes on. Frames must be passed
 * one by one, because entries and releases match by equality.
 */
#include "app/Script.h"

#include <algorithm>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/Camera.h"
#include "game/core/QaCommands.h"

namespace app {
namespace {

// As a player who selects the field, clears it and types: the field is
// selected and focused, and the text goes through the content type's filter.
void TypeInto(eng::Engine& engine, const std::string& path, const std::string& text) {
  eng::GameObject* go = engine.Find(path);
  if (!go) {
    eng::Log::Error("Script type: no object at \"" + path + "\"");
    return;
  }
  auto* field = go->GetComponent<eng::InputField>();
  if (!field) {
    eng::Log::Error("Script type: \"" + path + "\" has no InputField");
    return;
  }
  if (!field->IsActiveAndEnabled()) {
    eng::Log::Error("Script type: the InputField at \"" + path + "\" is not active");
    return;
  }
  // Typing still goes ahead when there is no current UI system; only the selection is left out.
  if (eng::UiSystem* ui = eng::UiSystem::Current()) ui->Select(field);
  field->Focus();
  field->SetTextFromUser(text);
}

// Where a player would touch an object: a UI object's rectangle centre, a world object's
// position through the main camera. Resolved each frame, so layouts and moving objects need no pixels.
std::optional<glm::vec2> ScreenPointOf(eng::Engine& engine, const std::string& path) {
  eng::GameObject* go = engine.Find(path);
  if (!go) {
    eng::Log::Error("Script pointer: no object at \"" + path + "\"");
    return std::nullopt;
  }
  // An object without a UI centre falls through to the camera.
  if (const auto centre = eng::UiSystem::ScreenCentreOf(go)) return centre;
  const eng::Camera* cam = eng::Camera::Main();
  if (!cam) {
    eng::Log::Error("Script pointer: no camera shows \"" + path + "\"");
    return std::nullopt;
  }
  const glm::vec3 p = cam->WorldToScreenPoint(go->GetTransform().Position());
  // Depth is tested before x and y are used, so an object at or behind the camera plane gives no
  // touch point.
  if (p.z <= 0) {
    eng::Log::Error("Script pointer: \"" + path + "\" is behind the camera");
    return std::nullopt;
  }
  return glm::vec2(p);
}

}  // namespace

// Entries are appended as they pass, so the list is complete only when this returns true.
bool Script::Load(const std::string& path, std::string& error) {
  nlohmann::json doc;
  if (!eng::Content::ParseFile(path, doc, error)) return false;
  if (!doc.is_array()) {
    error = path + ": a script is a list of timed entries";
    return false;
  }
  for (size_t i = 0; i < doc.size(); ++i) {
    const auto& e = doc[i];
    const std::string where = path + ": entry " + std::to_string(i) + ": ";
    // The order of the tests matters: reading a missing key of a const JSON object is undefined,
    // so contains comes before each lookup.
    if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer() ||
        e["frame"].get<long>() < 0) {
      error = where + "needs a \"frame\" number of 0 or more";
      return false;
    }
    if (e.contains("pointer")) {
      const std::string p = e["pointer"].is_string() ? e["pointer"].get<std::string>() : "";
      const bool at = e.contains("at");
      const auto number = [&](const char* k) { return e.contains(k) && e[k].is_number(); };
      // A missing offset passes and Apply uses 0 for it; one of another type would make value()
      // throw there.
      const auto optional = [&](const char* k) { return !e.contains(k) || e[k].is_number(); };
      if (p != "down" && p != "held" && p != "up") {
        error = where + "a pointer entry needs \"pointer\": down, held or up";
        return false;
      }
      // With "at", x and y are refused, so a position has a single source.
      if (at && (!e["at"].is_string() || e["at"].get<std::string>().empty() || !optional("dx") ||
                 !optional("dy") || e.contains("x") || e.contains("y"))) {
        error =
            where + "a pointer entry with \"at\" needs an object path and at most numbers \"dx\" and \"dy\"";
        return false;
      }
      if (!at && (!number("x") || !number("y"))) {
        error = where + "a pointer entry needs \"pointer\": down, held or up, and numbers \"x\" and \"y\"";
        return false;
      }
    } else if (e.contains("press")) {
      if (!e["press"].is_string()) {
        error = where + "\"press\" needs an object path";
        return false;
      }
    } else if (e.contains("command")) {
      const std::string c = e["command"].is_string() ? e["command"].get<std::string>() : "";
      std::string why;
      // The two app commands are carried out by Apply itself, so the game's check is not asked
      // about them.
      if (c != "app-pause" && c != "app-resume" && !game::CheckQaCommand(e, why)) {
        error = where + why;
        return false;
      }
    } else if (e.contains("screenshot")) {
      if (!e["screenshot"].is_string() || e["screenshot"].get<std::string>().empty()) {
        error = where + "\"screenshot\" needs a file name";
        return false;
      }
    } else if (e.contains("type") || e.contains("into")) {
      // "type" without "command": typing (set-saved has a "type" of its own).
      if (!e.contains("type") || !e["type"].is_string() || !e.contains("into") || !e["into"].is_string() ||
          e["into"].get<std::string>().empty()) {
        error = where + "a typing entry needs a \"type\" text and an \"into\" object path";
        return false;
      }
    } else {
      error = where + "needs \"pointer\", \"press\", \"command\", \"screenshot\" or \"type\"";
      return false;
    }
    // Frame 0 is moved to 1, the first frame the main loop passes to Apply, so it runs together
    // with the entries for frame 1.
    entries_.push_back({std::max(1L, e["frame"].get<long>()), e});
  }
  // Stable, so entries of one frame run in file order: a "down" written before an "up" stays
  // before it.
  std::stable_sort(entries_.begin(), entries_.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
  return true;
}

void Script::Apply(eng::Engine& engine, long frame) {
  eng::Input& in = engine.GetInput();
  // Releases go ahead of this frame's entries. A press at frame 30 is let go at 31 before a new
  // press written for 31 goes down.
  for (long r : releases_)
    if (r == frame) in.QueuePointerUp(in.MousePosition());  // where the press went down
  std::erase(releases_, frame);
  for (auto& e : entries_) {
    if (e.frame != frame) continue;
    const auto& b = e.body;
    if (b.contains("pointer")) {
      glm::vec2 pos;
      if (b.contains("at")) {
        const std::optional<glm::vec2> where = ScreenPointOf(engine, b["at"].get<std::string>());
        if (!where) continue;
        // The offset is added after the projection, so dx and dy are in screen units even for a
        // world object.
        pos = *where + glm::vec2(b.value("dx", 0.0f), b.value("dy", 0.0f));
      } else {
        pos = {b["x"].get<float>(), b["y"].get<float>()};
      }
      const std::string p = b["pointer"];
      if (p == "down") in.QueuePointerDown(pos);
      if (p == "held") in.QueuePointerMove(pos);
      if (p == "up") in.QueuePointerUp(pos);
    } else if (b.contains("press")) {
      const std::string path = b["press"];
      eng::GameObject* go = engine.Find(path);
      if (!go) {
        eng::Log::Error("Script press: no object at \"" + path + "\"");
        continue;
      }
      // The centre of its UI rectangle; an object outside the UI presses the screen centre.
      const auto centre = eng::UiSystem::ScreenCentreOf(go);
      in.QueuePointerDown(centre ? *centre : in.screenSize * 0.5f);
      // The pointer stays down for one whole step, and the next Apply queues the release.
      releases_.push_back(frame + 1);
    } else if (b.contains("screenshot")) {
      // Needed although it does nothing: the next branch takes whatever has no "command" as typing
      // and would look for "into".
      continue;  // taken by the app once the frame is drawn
    } else if (!b.contains("command")) {
      TypeInto(engine, b["into"].get<std::string>(), b["type"].get<std::string>());
    } else {
      const std::string c = b["command"];
      if (c == "app-pause" || c == "app-resume") {
        engine.SendApplicationPause(c == "app-pause");
        continue;
      }
      std::string error;
      if (!game::RunQaCommand(b, error)) eng::Log::Error("Script command: " + error);
    }
  }
}

// Pass the number last given to Apply, after the step. Several files for one frame come back in
// script order.
std::vector<std::string> Script::ScreenshotsAt(long frame) const {
  std::vector<std::string> files;
  for (auto& e : entries_)
    if (e.frame == frame && e.body.contains("screenshot")) files.push_back(e.body["screenshot"]);
  return files;
}

bool Script::HasScreenshots() const {
  return std::any_of(entries_.begin(), entries_.end(), [](auto& e) { return e.body.contains("screenshot"); });
}

}  // namespace app
