#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace eng {

// Rounded UI rectangles from one small corner picture, stretched in nine
// slices: the four corners keep their size, the edges and the middle stretch,
// so one picture per radius serves every panel and button.
class RoundedRect {
 public:
  struct Slice {
    glm::vec4 rect;  // x, y, width, height in pixels
    glm::vec4 uv;    // offset and size in the corner picture
  };

  // A white disc of the given radius in a 2r x 2r RGBA picture (rows top
  // first), its edge anti-aliased by coverage; radius is at least 1.
  [[nodiscard]] static std::vector<uint8_t> CornerPixels(int radius);
  // The nine slices of rect with corners of radius pixels (at most half the
  // shorter side); empty slices have no width or height.
  [[nodiscard]] static std::array<Slice, 9> Slices(glm::vec4 rect, float radius);
};

}  // namespace eng
