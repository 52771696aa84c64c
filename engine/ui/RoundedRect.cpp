/*
 * Paints a white disc whose alpha is its coverage, and cuts a rectangle into a 3 x 3 grid whose
 * corner cells each take a quarter of such a disc.
 */
#include "engine/ui/RoundedRect.h"

#include <algorithm>
#include <cmath>

namespace eng {

std::vector<uint8_t> RoundedRect::CornerPixels(int radius) {
  const int r = std::max(1, radius), size = 2 * r;
  std::vector<uint8_t> px(size_t(size) * size_t(size) * 4, 255);
  constexpr int kSub = 4;  // 4 x 4 samples per pixel
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int inside = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          const float dx = float(x) + (float(sx) + 0.5f) / kSub - float(r);
          const float dy = float(y) + (float(sy) + 0.5f) / kSub - float(r);
          inside += dx * dx + dy * dy <= float(r * r);
        }
      // Half the samples inside give 8 * 255 / 16 = 127; all 16 give 255.
      px[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] = uint8_t(inside * 255 / (kSub * kSub));
    }
  return px;
}

std::array<RoundedRect::Slice, 9> RoundedRect::Slices(glm::vec4 rect, float radius) {
  // A 100 x 20 rect turns radius 30 into 10, which leaves the middle row no height. Width and
  // height must not be negative, as std::clamp needs its upper bound at or above 0.
  const float r = std::clamp(radius, 0.0f, std::min(rect.z, rect.w) * 0.5f);
  const float xs[4] = {rect.x, rect.x + r, rect.x + rect.z - r, rect.x + rect.z};
  const float ys[4] = {rect.y, rect.y + r, rect.y + rect.w - r, rect.y + rect.w};
  // The corner picture's halves; the middle column and row sample its centre line.
  const float us[4] = {0, 0.5f, 0.5f, 1};
  std::array<Slice, 9> out{};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      out[size_t(j * 3 + i)] = {{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                                {us[i], us[j], us[i + 1] - us[i], us[j + 1] - us[j]}};
  return out;
}

}  // namespace eng
