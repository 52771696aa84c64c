#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

// Pictures our own code paints at load time, by name, for materials whose
// texture has no file: "Road" (asphalt grain, dashed lane lines, red and
// white kerbs at both edges; one dash period per tile, across the full
// width), "Grass" (mown stripes), "BlobShadow" (a soft round shadow, white
// with the darkness in alpha, tinted by the material). Every one tiles
// seamlessly and comes out the same on every run.
class ProceduralTextures {
 public:
  struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top first
    // False for a picture so soft that read from its full size it does not
    // shimmer even where it is shrunk: choosing a level costs every pixel.
    bool mipmaps = true;
    [[nodiscard]] const uint8_t* At(int x, int y) const {
      return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    }
  };

  // False, with out untouched, for a name we do not paint.
  static bool Make(std::string_view name, Picture& out);

  // The road's layout in texture units (u across, v along one tile).
  static constexpr int kRoadWidth = 256, kRoadHeight = 128;
  static constexpr float kKerbWidth = 0.045f;  // each edge
  static constexpr float kLaneLines[] = {1 / 3.0f, 2 / 3.0f};
  static constexpr float kLaneLineWidth = 0.018f;
  static constexpr float kDashLength = 0.5f;  // of the tile, from v = 0
};

}  // namespace eng
