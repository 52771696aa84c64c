#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/TextCache.h"

namespace {

// A label's outline is its picture grown by a disc: every pixel within the
// radius of a covered one is covered, nothing farther, and the grown picture
// is the radius larger on every side so the label sits in its middle.
TEST(TextOutline, GrowsTheLabelByADiscOfTheRadius) {
  struct Case {
    int width, height, radius;
    std::vector<std::pair<int, int>> covered;  // fully covered source pixels
  };
  const Case cases[] = {
      {1, 1, 0, {{0, 0}}},         {1, 1, 3, {{0, 0}}}, {5, 3, 2, {{2, 1}}},
      {6, 4, 2, {{0, 0}, {5, 3}}}, {4, 4, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " r" << c.radius);
    const int pitch = c.width * 4 + 8;  // rows may be padded
    std::vector<uint8_t> src(size_t(pitch) * c.height, 0);
    for (auto [x, y] : c.covered) src[size_t(y) * pitch + size_t(x) * 4 + 3] = 255;
    const std::vector<uint8_t> out = eng::TextCache::Grown(src.data(), c.width, c.height, pitch, c.radius);
    const int w = c.width + 2 * c.radius, h = c.height + 2 * c.radius;
    ASSERT_EQ(out.size(), size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float nearest = 1e9f;
        for (auto [cx, cy] : c.covered)
          nearest = std::min(nearest, std::hypot(float(x - c.radius - cx), float(y - c.radius - cy)));
        const uint8_t a = out[(size_t(y) * w + size_t(x)) * 4 + 3];
        EXPECT_EQ(out[(size_t(y) * w + size_t(x)) * 4], 255);
        if (nearest <= float(c.radius)) {
          EXPECT_EQ(a, 255) << x << "," << y;
        } else if (nearest >= float(c.radius) + 1) {
          EXPECT_EQ(a, 0) << x << "," << y;
        }
      }
  }
}

}  // namespace
