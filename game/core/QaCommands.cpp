/*
 * Validates and runs scripted commands given as JSON, and reports on the current screen.
 * CheckQaCommand holds the shape and range rules, and RunQaCommand calls it first, so the typed
 * reads that follow can rely on them. Saved values go straight to the store, while completing or
 * failing a level goes through the game controller. The next-level and restart commands press a
 * panel's button, or raise the matching event themselves when no panel is found.
 */
#include "game/core/QaCommands.h"

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/Data.h"
#include "game/core/GameController.h"
#include "game/screens/GameOverPanel.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/LevelCompletedPanel.h"
#include "game/screens/PanelManager.h"

namespace game {
namespace {

// A field that is missing or not a text reads as "", which every check refuses.
std::string TextField(const nlohmann::json& cmd, const char* key) {
  // Looks the key up with find because operator[] on a const object must not be given an absent
  // key.
  const auto it = cmd.find(key);
  return it != cmd.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace

bool CheckQaCommand(const nlohmann::json& cmd, std::string& error) {
  // The order matters: the lookup is valid only once the value is known to be an object that
  // contains the key.
  if (!cmd.is_object() || !cmd.contains("command") || !cmd["command"].is_string()) {
    error = "\"command\" needs a text";
    return false;
  }
  const std::string name = TextField(cmd, "command");
  // These four take no arguments, and extra fields are ignored.
  if (name == "complete-level" || name == "fail-level" || name == "next-level" || name == "restart")
    return true;
  if (name == "set-saved") {
    // A missing type reads as empty, matches none of the branches below and ends in the general
    // type message.
    const std::string type = TextField(cmd, "type");
    if (!cmd.contains("key") || !cmd["key"].is_string()) {
      error = "set-saved needs a \"key\" text";
      return false;
    }
    if (!cmd.contains("value")) {
      error = "set-saved needs a \"value\"";
      return false;
    }
    // The parser keeps non-negative integers as unsigned, so the int check compares each
    // signedness separately: 2147483647 passes and 2147483648 is refused.
    const auto& v = cmd["value"];
    // The store would cut a wider value down silently (2^40 as an int stores 0).
    if (type == "int" && v.is_number_integer() &&
        !(v.is_number_unsigned() ? v.get<unsigned long long>() <= unsigned(INT_MAX)
                                 : v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX)) {
      error = "set-saved: " + v.dump() + " does not fit an int (" + std::to_string(INT_MIN) + " to " +
              std::to_string(INT_MAX) + ")";
      return false;
    }
    // Written as a negated "<=" so that NaN, which fails every comparison, is refused along with
    // values such as 1e39.
    if (type == "float" && v.is_number() &&
        !(std::fabs(v.get<double>()) <= double(std::numeric_limits<float>::max()))) {
      error = "set-saved: " + v.dump() + " does not fit a float (-3.4e38 to 3.4e38)";
      return false;
    }
    // A pair is two floats, as a holder's saved object is: [type, version].
    if (type == "pair" && v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
      for (const auto& n : v)
        if (!(std::fabs(n.get<double>()) <= double(std::numeric_limits<float>::max()))) {
          error = "set-saved: " + v.dump() + " does not fit a pair of floats (-3.4e38 to 3.4e38)";
          return false;
        }
      return true;
    }
    // A whole number such as 3 is accepted as a float, but 3.0 is not accepted as an int.
    if ((type == "int" && v.is_number_integer()) || (type == "float" && v.is_number()) ||
        (type == "text" && v.is_string()))
      return true;
    error =
        "set-saved needs \"type\" int, float or text and a value of that type, or \"type\" pair and "
        "a list of two numbers";
    return false;
  }
  error = "unknown command \"" + name + "\"";
  return false;
}

bool RunQaCommand(const nlohmann::json& cmd, std::string& error) {
  if (!CheckQaCommand(cmd, error)) return false;
  const std::string name = cmd["command"].get<std::string>();
  if (name == "set-saved") {
    eng::Store& s = Data::Prefs();
    const std::string key = cmd["key"].get<std::string>(), type = cmd["type"].get<std::string>();
    // Exactly one of these four lines runs, since the check admits no other type.
    if (type == "int") s.SetInt(key, cmd["value"].get<int>());
    if (type == "float") s.SetFloat(key, cmd["value"].get<float>());
    if (type == "text") s.SetString(key, cmd["value"].get<std::string>());
    if (type == "pair") s.SetPair(key, {cmd["value"][0].get<float>(), cmd["value"][1].get<float>()});
    s.Save();
    // Raised after the new value is stored, so a listener that reads the total from the store gets
    // the new amount.
    if (key == Data::TotalCurrency) GameController::OnTotalMoneyChanged.Raise();
    return true;
  }
  // May be null; only the complete and fail commands need it.
  GameController* gc = GameController::instance.get();
  if (name == "complete-level" || name == "fail-level") {
    if (!gc) {
      eng::Log::Error("QA command " + name + ": no game controller in this scene");
      return true;
    }
    if (name == "complete-level")
      gc->LevelCompleted();
    else
      gc->GameOver();
    return true;
  }
  if (name == "next-level") {
    if (auto* p = PanelManager::GetPanel<LevelCompletedPanel>())
      p->NextLevelButtonPressed();
    else
      LevelCompletedPanel::OnNextLevelButtonPressed.Raise();
    return true;
  }
  // restart: the button of the screen that is up.
  if (PanelManager::IsPanelActive<GameOverPanel>())
    PanelManager::GetPanel<GameOverPanel>()->RestartButtonPressed();
  else if (auto* p = PanelManager::GetPanel<GamePlayPanel>())
    p->RetryButtonPressed();
  else
    GamePlayPanel::OnLevelRestart.Raise();
  // Only restart gets this far, as the check has refused unknown names and the other commands have
  // returned.
  return true;
}

int ScreenHistoryDepth() { return PanelManager::instance ? int(PanelManager::instance->_history.size()) : 0; }

std::string CurrentScreenKind() {
  Panel* p = PanelManager::CurrentPanel();
  return p ? p->TypeName() : "";
}

}  // namespace game
