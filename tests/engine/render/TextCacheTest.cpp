#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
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

namespace {

// The outlined label is one picture: the white label over its grown shape in
// the rim colour, so rim and glyphs take one tint and one draw.
TEST(TextOutline, PutsTheWhiteLabelOverARimOfItsColour) {
  // A 3 x 1 label: covered, half covered, empty; a rim of one pixel in 0x204080.
  const uint8_t src[12] = {255, 255, 255, 255, 255, 255, 255, 128, 255, 255, 255, 0};
  const std::vector<uint8_t> out = eng::TextCache::Outlined(src, 3, 1, 12, 1, 0x204080);
  ASSERT_EQ(out.size(), size_t(5 * 3 * 4));
  const auto at = [&](int x, int y) {
    const uint8_t* p = &out[(size_t(y) * 5 + size_t(x)) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  struct Case {
    int x, y;
    std::vector<int> rgba;
  };
  const Case cases[] = {
      {1, 1, {255, 255, 255, 255}},  // the covered pixel: the label's white
      {0, 1, {32, 64, 128, 255}},    // beside it: rim
      {1, 0, {32, 64, 128, 255}},    // above it: rim
      {3, 1, {32, 64, 128, 128}},    // the empty pixel by the half-covered one: rim at its coverage
      {0, 0, {32, 64, 128, 149}},    // diagonally off the covered one: the rim's ramp
      {4, 1, {32, 64, 128, 0}},      // two off the half-covered one: nothing
      {2, 1, {144, 160, 192, 255}},  // half label over whole rim: halfway
  };
  for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y), c.rgba) << c.x << "," << c.y;
}

// Anti-aliased glyph edges: each source pixel reaches as far as the disc's
// ramp, scaled by its own coverage, and the strongest reach wins. Checked
// against that rule tap by tap on pictures with partial coverage, bare rows,
// padded rows and labels narrower than the rim; the blend over the rim too.
TEST(TextOutline, GrowsPartialCoverageExactlyAsTheDiscRuleSays) {
  struct Case {
    int width, height, radius;
    int emptyRow;  // a row left bare, or -1
  };
  const Case cases[] = {{9, 7, 0, -1},  {17, 11, 1, 3}, {23, 9, 2, 0},
                        {31, 13, 5, 6}, {3, 2, 5, -1},  {12, 6, 16, 5}};
  uint32_t seed = 12345;
  const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (const Case& c : cases) {
    const int pitch = c.width * 4 + 12, r = c.radius;
    std::vector<uint8_t> src(size_t(pitch) * c.height, 255);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        // Mostly bare or whole, some edge pixels in between, as glyphs are.
        const uint32_t pick = next() % 8;
        const uint8_t a = y == c.emptyRow || pick < 4 ? 0 : pick < 6 ? 255 : uint8_t(next() % 254 + 1);
        src[size_t(y) * pitch + size_t(x) * 4 + 3] = a;
      }
    const int w = c.width + 2 * r, h = c.height + 2 * r;
    const uint32_t rimRgb = 0x336699;
    const std::vector<uint8_t> grown = eng::TextCache::Grown(src.data(), c.width, c.height, pitch, r);
    const std::vector<uint8_t> outlined =
        eng::TextCache::Outlined(src.data(), c.width, c.height, pitch, r, rimRgb);
    ASSERT_EQ(grown.size(), size_t(w) * h * 4);
    ASSERT_EQ(outlined.size(), grown.size());
    const auto alphaAt = [&](int sx, int sy) {
      return sx < 0 || sy < 0 || sx >= c.width || sy >= c.height
                 ? 0
                 : src[size_t(sy) * pitch + size_t(sx) * 4 + 3];
    };
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float a = 0;
        for (int dy = -r; dy <= r; ++dy)
          for (int dx = -r; dx <= r; ++dx) {
            const float k = std::clamp(float(r) + 1 - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
            a = std::max(a, float(alphaAt(x - r + dx, y - r + dy)) * k);
          }
        const uint8_t rimAlpha = uint8_t(std::lround(a));
        const uint8_t* g = &grown[(size_t(y) * w + size_t(x)) * 4];
        wrong += g[3] != rimAlpha || g[0] != 255;
        // The white label over the rim, straight alpha.
        const float top = float(alphaAt(x - r, y - r)) / 255, under = float(rimAlpha) / 255 * (1 - top);
        const float total = top + under;
        const float rim[3] = {0x33, 0x66, 0x99};
        const uint8_t* o = &outlined[(size_t(y) * w + size_t(x)) * 4];
        for (int k = 0; k < 3; ++k)
          wrong += o[k] != uint8_t(std::lround(total > 0 ? (255 * top + rim[k] * under) / total : rim[k]));
        wrong += o[3] != uint8_t(std::lround(total * 255));
      }
    EXPECT_EQ(wrong, 0) << c.width << "x" << c.height << " radius " << r;
  }
}

}  // namespace

namespace {

// Label texts come from content files: warming their glyphs takes any bytes,
// cut or stray UTF-8 sequences included, without reading past the text.
TEST(TextWarm, TakesAnyBytesOfALabel) {
  eng::TextCache cache;
  std::string error;
  if (!cache.Open("DejaVu Sans", error)) GTEST_SKIP() << error;
  const std::string texts[] = {
      "LEVEL COMPLETED!", "+5\nPower",        "%25",  "caf\xc3\xa9",        "\xe2\x82",  // cut at the end
      "\x80\xbf stray",   "\xf0\x9f\x8e\x89", "\t\r", std::string(3, '\0'), "",
  };
  for (const std::string& t : texts) {
    // Exactly the text's bytes on the heap, so a sanitizer sees a read past them.
    const std::vector<char> exact(t.begin(), t.end());
    cache.Warm(std::string_view(exact.data(), exact.size()), 31);
    cache.Warm(std::string_view(exact.data(), exact.size()), 31);
  }
  cache.Warm(std::string(600, 'W'), 1 << 20);  // clamped to the largest size
}

}  // namespace
