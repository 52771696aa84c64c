#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/render/ProceduralTextures.h"

using eng::ProceduralTextures;

namespace {

// The pixel at (u, v) as the meshes read it: v = 0 is the bottom row.
const uint8_t* Sample(const ProceduralTextures::Picture& p, float u, float v) {
  const int x = std::min(p.width - 1, int(u * float(p.width)));
  const int y = std::min(p.height - 1, int((1 - v) * float(p.height)));
  return p.At(x, y);
}

}  // namespace

// Where the road's markings fall decides what a player reads on the track:
// lane dashes on the lane lines in the first half of a tile only, red then
// white kerbs at both edges, grey asphalt elsewhere.
TEST(ProceduralTextures, RoadMarkingsSitWhereTheLayoutSays) {
  ProceduralTextures::Picture road;
  ASSERT_TRUE(ProceduralTextures::Make("Road", road));
  ASSERT_EQ(road.rgba.size(), size_t(road.width) * size_t(road.height) * 4);
  const float line = ProceduralTextures::kLaneLines[0], line2 = ProceduralTextures::kLaneLines[1];
  struct Case {
    const char* what;
    float u, v;
    bool (*ok)(const uint8_t*);
  };
  const Case cases[] = {
      {"dash on the first lane line", line, 0.25f,
       +[](const uint8_t* c) { return c[0] > 220 && c[2] > 210; }},
      {"dash on the second lane line", line2, 0.1f,
       +[](const uint8_t* c) { return c[0] > 220 && c[2] > 210; }},
      {"gap between dashes", line, 0.75f, +[](const uint8_t* c) { return c[0] < 130; }},
      {"left kerb, red block", 0.01f, 0.25f, +[](const uint8_t* c) { return c[0] > 190 && c[1] < 70; }},
      {"left kerb, white block", 0.01f, 0.75f, +[](const uint8_t* c) { return c[1] > 200; }},
      {"right kerb, red block", 0.99f, 0.25f, +[](const uint8_t* c) { return c[0] > 190 && c[1] < 70; }},
      {"asphalt in a lane", 0.5f, 0.25f, +[](const uint8_t* c) { return c[0] < 130 && c[2] >= c[0]; }},
      {"asphalt beside a line", line + 0.05f, 0.25f, +[](const uint8_t* c) { return c[0] < 130; }},
  };
  for (const Case& c : cases) {
    const uint8_t* px = Sample(road, c.u, c.v);
    EXPECT_TRUE(c.ok(px)) << c.what << ": " << int(px[0]) << " " << int(px[1]) << " " << int(px[2]);
    EXPECT_EQ(px[3], 255) << c.what;
  }
}

// A blob under a car must fade out before the quad's edge (no square showing)
// and every painted picture must be the same on every run (screenshots compare).
TEST(ProceduralTextures, BlobFadesToNothingAndEveryPictureRepeats) {
  ProceduralTextures::Picture blob;
  ASSERT_TRUE(ProceduralTextures::Make("BlobShadow", blob));
  EXPECT_GT(Sample(blob, 0.5f, 0.5f)[3], 200);
  for (float u : {0.0f, 0.999f})
    for (float v : {0.0f, 0.5f, 0.999f}) EXPECT_EQ(Sample(blob, u, v)[3], 0) << u << " " << v;
  EXPECT_EQ(Sample(blob, 0.5f, 0.0f)[3], 0);

  for (const char* name : {"Road", "Grass", "BlobShadow"}) {
    ProceduralTextures::Picture a, b;
    ASSERT_TRUE(ProceduralTextures::Make(name, a)) << name;
    ASSERT_TRUE(ProceduralTextures::Make(name, b)) << name;
    EXPECT_EQ(a.rgba, b.rgba) << name;
  }
  ProceduralTextures::Picture none;
  EXPECT_FALSE(ProceduralTextures::Make("Nothing", none));
  EXPECT_FALSE(ProceduralTextures::Make("", none));
  EXPECT_TRUE(none.rgba.empty());
}

// A picture read without mipmaps shimmers where it is shrunk unless it is
// soft: neighbouring texels close in colour (the grass's steepest step is
// its stripes' edge, 34 levels). Sharp ones (the road's lines) keep theirs.
TEST(ProceduralTextures, OnlySoftPicturesGoWithoutMipmaps) {
  const auto steepest = [](const ProceduralTextures::Picture& p) {
    int most = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
          // Wrapped: the picture tiles.
          const uint8_t *a = p.At(x, y), *b = p.At((x + dx) % p.width, (y + dy) % p.height);
          for (int k = 0; k < 4; ++k) most = std::max(most, std::abs(int(a[k]) - int(b[k])));
        }
    return most;
  };
  const struct {
    const char* name;
    bool mipmaps;
  } cases[] = {{"Road", true}, {"Grass", false}, {"BlobShadow", true}};
  for (const auto& c : cases) {
    ProceduralTextures::Picture p;
    ASSERT_TRUE(ProceduralTextures::Make(c.name, p)) << c.name;
    EXPECT_EQ(p.mipmaps, c.mipmaps) << c.name;
    if (!p.mipmaps) {
      EXPECT_LE(steepest(p), 40) << c.name << " is too sharp to be read without mipmaps";
    }
  }
}
