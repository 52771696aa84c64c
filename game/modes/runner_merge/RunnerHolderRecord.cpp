#include "game/modes/runner_merge/RunnerHolderRecord.h"

#include <cmath>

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

}  // namespace game
