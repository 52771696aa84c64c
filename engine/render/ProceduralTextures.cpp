#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

namespace eng {

namespace {

// A fixed integer hash, so the grain is the same on every machine and run.
float Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return float(h & 0xffffu) / 65535.0f;
}

// Smooth noise on a grid of cells that wraps at the picture's size (cells must divide it).
float TiledNoise(int x, int y, int cell, int width, int height, uint32_t seed) {
  const int cw = width / cell, ch = height / cell;
  const float fx = float(x) / float(cell), fy = float(y) / float(cell);
  const int x0 = int(fx), y0 = int(fy);
  const float tx = glm::smoothstep(0.0f, 1.0f, fx - float(x0)),
              ty = glm::smoothstep(0.0f, 1.0f, fy - float(y0));
  const auto at = [&](int cx, int cy) { return Hash(uint32_t(cx % cw), uint32_t(cy % ch), seed); };
  const float a = glm::mix(at(x0, y0), at(x0 + 1, y0), tx);
  const float b = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
  return glm::mix(a, b, ty);
}

void Put(ProceduralTextures::Picture& p, int x, int y, glm::vec3 c, float a = 1) {
  uint8_t* px = &p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
  const glm::vec4 v = glm::clamp(glm::vec4(c, a), 0.0f, 1.0f) * 255.0f + 0.5f;
  for (int k = 0; k < 4; ++k) px[k] = uint8_t(v[k]);
}

void Start(ProceduralTextures::Picture& p, int w, int h) {
  p.width = w;
  p.height = h;
  p.mipmaps = true;
  p.rgba.assign(size_t(w) * size_t(h) * 4, 0);
}

void PaintRoad(ProceduralTextures::Picture& p) {
  using T = ProceduralTextures;
  Start(p, T::kRoadWidth, T::kRoadHeight);
  const glm::vec3 asphalt(0.36f, 0.37f, 0.42f), line(0.97f, 0.97f, 0.94f), red(0.9f, 0.16f, 0.14f);
  for (int y = 0; y < p.height; ++y) {
    // v = 0 at the picture's bottom row, as the meshes read it.
    const float v = (float(p.height - 1 - y) + 0.5f) / float(p.height);
    for (int x = 0; x < p.width; ++x) {
      const float u = (float(x) + 0.5f) / float(p.width);
      const float grain = Hash(uint32_t(x), uint32_t(y), 1) - 0.5f;
      const float patches = TiledNoise(x, y, 32, p.width, p.height, 2) - 0.5f;
      glm::vec3 c = asphalt * (1.0f + grain * 0.12f + patches * 0.1f);
      if (u < T::kKerbWidth || u > 1 - T::kKerbWidth) {
        // Kerbs: two blocks per tile, red then white.
        c = (v < 0.5f ? red : line) * (1.0f + grain * 0.04f);
        const float edge = std::min(u, 1 - u) / T::kKerbWidth;
        if (edge > 0.85f) c *= 0.8f;  // a dark seam where kerb meets asphalt
      } else if (v < T::kDashLength) {
        for (float l : T::kLaneLines)
          if (std::abs(u - l) < T::kLaneLineWidth * 0.5f) c = line * (1.0f + grain * 0.05f);
      }
      Put(p, x, y, c);
    }
  }
}

void PaintGrass(ProceduralTextures::Picture& p) {
  Start(p, 64, 64);
  // Tufts 16 texels across and a faint grain; the field shows a tile over
  // 100 units, so it is enlarged nearly everywhere it is seen.
  p.mipmaps = false;
  const glm::vec3 light(0.5f, 0.8f, 0.36f), dark(0.42f, 0.72f, 0.3f);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const glm::vec3 base = y < p.height / 2 ? light : dark;
      const float blades = Hash(uint32_t(x), uint32_t(y), 3) - 0.5f;
      const float tufts = TiledNoise(x, y, 16, p.width, p.height, 4) - 0.5f;
      Put(p, x, y, base * (1.0f + blades * 0.08f + tufts * 0.12f));
    }
}

void PaintBlobShadow(ProceduralTextures::Picture& p) {
  Start(p, 64, 64);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const glm::vec2 d = (glm::vec2(x, y) + 0.5f) / 32.0f - 1.0f;
      const float r = glm::length(d);
      const float a = 1 - glm::smoothstep(0.35f, 1.0f, r);
      Put(p, x, y, glm::vec3(1), a * a);
    }
}

}  // namespace

bool ProceduralTextures::Make(std::string_view name, Picture& out) {
  if (name == "Road")
    PaintRoad(out);
  else if (name == "Grass")
    PaintGrass(out);
  else if (name == "BlobShadow")
    PaintBlobShadow(out);
  else
    return false;
  return true;
}

}  // namespace eng
