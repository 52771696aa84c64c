#pragma once
#include <map>
#include <string>
#include <string_view>

namespace eng {

// Textures by sprite name, loaded on first use from
// <content>/common/assets/sprites/<name>.png, else painted by
// ProceduralTextures. A name with neither (or an empty name) is the shared
// plain white texture: not an error, since designers place untextured
// sprites on purpose. Named textures get mipmaps, so tiled grain far off
// blurs instead of shimmering (painted ones unless they ask for none).
class TextureCache {
 public:
  struct Texture {
    unsigned id = 0;
    int width = 1;
    int height = 1;
    bool fromFile = false;
    bool mipmaps = false;
  };

  explicit TextureCache(std::string contentRoot) : root_(std::move(contentRoot)) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // Needs a current GL context.
  [[nodiscard]] const Texture& Get(std::string_view name);
  [[nodiscard]] const Texture& White();

  // An RGBA picture (rows top first) as a texture; mirrors rows for GL.
  [[nodiscard]] static Texture Upload(const void* rgbaTopFirst, int width, int height, int pitch,
                                      bool mipmaps = false);
  static void Free(Texture& t);

 private:
  std::string root_;
  Texture white_;
  std::map<std::string, Texture, std::less<>> byName_;
};

}  // namespace eng
