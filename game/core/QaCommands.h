#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace game {

// The QA commands a script can send ("complete-level", "fail-level",
// "next-level", "restart", "set-saved"). False with error set when the
// command is unknown or malformed; a command that finds no controller logs and
// returns true (the script goes on).
bool RunQaCommand(const nlohmann::json& cmd, std::string& error);
// Checks a command's shape without running it (scripts are checked up front).
bool CheckQaCommand(const nlohmann::json& cmd, std::string& error);
// Kind of the current screen, or empty when there is none.
[[nodiscard]] std::string CurrentScreenKind();
// Screens waiting on the screen manager's history stack (0 without a manager).
[[nodiscard]] int ScreenHistoryDepth();

}  // namespace game
