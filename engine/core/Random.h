#pragma once
#include <cstdint>
#include <random>

namespace eng {

// Seedable generator; the engine owns the shared one (seeded by --seed) so a
// scripted run replays exactly.
class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void Reseed(uint64_t seed) { gen_.seed(seed); }
  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  [[nodiscard]] int Range(int minInclusive, int maxExclusive);
  // Float in [min, max] (both ends inclusive).
  [[nodiscard]] float Range(float min, float max);
  // Float in [0, 1].
  [[nodiscard]] float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace eng
