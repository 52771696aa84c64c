#include "game/modes/runner_merge/RunnerHolderRecord.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/Data.h"

namespace game {

std::optional<int> RunnerHolderRecord::LightNumber(std::string_view holderName) {
  if (holderName.size() < 2) return std::nullopt;
  const char a = holderName[0], b = holderName[1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
  const int n = (a - '0') * 10 + (b - '0');
  if (n < 1) return std::nullopt;
  return n;
}

const std::string& RunnerHolderRecord::EquippedKey(int type) {
  return type == 0 ? Data::IngameWeapon : Data::IngameMetal;
}

void RunnerHolderRecord::SetLight(eng::GameObject* grid, const std::string& holderName, bool on) {
  const std::optional<int> n = LightNumber(holderName);
  if (!n) {
    eng::Log::Error("Runner merge holder \"" + holderName +
                    "\": the name does not begin with a light number (two digits, 01 or more); no light");
    return;
  }
  eng::GameObject* light = grid ? grid->GetChild(size_t(*n - 1)) : nullptr;
  if (!light) {
    eng::Log::Error("Runner merge holder \"" + holderName + "\": no light " + std::to_string(*n) + " under " +
                    (grid ? "\"" + grid->Path() + "\"" : std::string("the manager's Grid (none set)")));
    return;
  }
  light->SetActive(on);
}

}  // namespace game
