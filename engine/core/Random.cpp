#include "engine/core/Random.h"

namespace eng {

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(gen_);
}

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  // 24 bits of the generator give every float step of [0, 1] including both ends.
  const uint64_t bits = gen_() >> 40;
  const float t = float(bits) / float((1u << 24) - 1);
  return min + (max - min) * t;
}

}  // namespace eng
