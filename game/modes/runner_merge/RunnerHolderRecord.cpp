#include "game/modes/runner_merge/RunnerHolderRecord.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/Data.h"

namespace game {

namespace {

// A whole number in [lo, hi], or none.
std::optional<int> WholeIn(float v, int lo, int hi) {
  if (!std::isfinite(v) || v != std::floor(v) || v < float(lo) || v > float(hi)) return std::nullopt;
  return int(v);
}

}  // namespace

RunnerHolderRecord::Contents RunnerHolderRecord::Decode(glm::vec2 pair) {
  if (pair.x == 0 && pair.y == 0) return {};
  const std::optional<int> type = WholeIn(pair.x, 1, kTypes), version = WholeIn(pair.y, 1, kVersions);
  if (!type || !version) return {Kind::Invalid, 0, 0};
  return {Kind::Object, *type - 1, *version - 1};
}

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
