/*
 * Turns a holder's name into its light number and its saved keys. LightFault holds the checks for
 * a usable light, and SetLight runs them before it touches the grid, so a bad name ends in a log
 * line.
 */
#include "game/modes/runner_merge/RunnerHolderRecord.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/Data.h"

namespace game {

std::optional<int> RunnerHolderRecord::LightNumber(std::string_view holderName) {
  if (holderName.size() < 2) return std::nullopt;
  const char a = holderName[0], b = holderName[1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
  // "07" and "07b" both give 7, as later characters are ignored; "00" gives 0 and is refused
  // below.
  const int n = (a - '0') * 10 + (b - '0');
  if (n < 1) return std::nullopt;
  return n;
}

const std::string& RunnerHolderRecord::EquippedKey(int type) {
  return type == 0 ? Data::IngameWeapon : Data::IngameMetal;
}

std::string RunnerHolderRecord::LightFault(const eng::GameObject* grid, const std::string& holderName) {
  const std::optional<int> n = LightNumber(holderName);
  if (!n) return "the name does not begin with a light number (two digits, 01 or more)";
  if (!grid) return "no light " + std::to_string(*n) + " under the manager's Grid (none set)";
  // Numbers start at 1 and children at 0, so light 12 is child 11.
  if (!grid->GetChild(size_t(*n - 1)))
    return "no light " + std::to_string(*n) + " under \"" + grid->Path() + "\"";
  return {};
}

void RunnerHolderRecord::SetLight(eng::GameObject* grid, const std::string& holderName, bool on) {
  const std::string fault = LightFault(grid, holderName);
  if (!fault.empty()) {
    eng::Log::Error("Runner merge holder \"" + holderName + "\": " + fault + "; no light");
    return;
  }
  // An empty fault means that the number, the grid and the child all exist, so nothing is tested
  // again here.
  grid->GetChild(size_t(*LightNumber(holderName) - 1))->SetActive(on);
}

}  // namespace game
