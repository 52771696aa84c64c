#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/TextureCache.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

// UI pictures named "icon:NAME" (Image::sprite): glyphs of an icon font,
// Material Icons (fonts-material-design-icons-iconfont) or else FontAwesome 4
// (fonts-font-awesome), rasterised into white square textures the shader tints.
// Each glyph's ink is scaled to the same share of the square and centred, so
// icons from either font line up on their buttons. Without an icon font the
// renderer writes the icon's short word in the UI font instead.
class IconFont {
 public:
  struct Icon {
    std::string_view name;
    char32_t material = 0;  // Material Icons code point
    char32_t awesome = 0;   // FontAwesome 4 code point
    std::string_view word;  // in the UI font when no icon font is there
  };
  static constexpr std::string_view kPrefix = "icon:";
  // How much of the square the glyph's ink spans on its longer side.
  static constexpr float kInkShare = 0.8f;

  IconFont() = default;
  ~IconFont();
  IconFont(const IconFont&) = delete;
  IconFont& operator=(const IconFont&) = delete;

  [[nodiscard]] static std::span<const Icon> Icons();
  // The icon a sprite name asks for ("icon:pause"), or none.
  [[nodiscard]] static const Icon* Find(std::string_view sprite);

  // family: empty tries Material Icons, then FontAwesome; "none" opens no
  // font (words only); anything else is that family or font file. False with
  // error set when no font opened.
  bool Open(const std::string& family, std::string& error);
  [[nodiscard]] bool IsOpen() const { return font_ != nullptr; }
  [[nodiscard]] const std::string& File() const { return file_; }
  // The opened font's code point for the icon (0 when it has neither).
  [[nodiscard]] char32_t CodeOf(const Icon& icon) const;
  // The glyph as size x size RGBA pixels (rows top first), white with its
  // coverage in alpha; empty when the font lacks it.
  [[nodiscard]] std::vector<uint8_t> Pixels(const Icon& icon, int size);
  // The glyph's texture (needs a GL context), made once per icon and size;
  // frame marks it used, Trim frees those unused for a while.
  [[nodiscard]] const TextureCache::Texture* Get(const Icon& icon, int size, uint64_t frame);
  void Trim(uint64_t frame);

 private:
  struct Entry {
    const Icon* icon = nullptr;
    int size = 0;
    TextureCache::Texture texture;
    uint64_t lastUsed = 0;
  };
  // The glyph rendered at a font size, its ink box found in x0..x1, y0..y1.
  struct Ink {
    std::vector<uint8_t> alpha;
    int width = 0, height = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open; empty when x1 <= x0
  };
  [[nodiscard]] Ink Render(char32_t code, int fontSize);

  std::string file_;
  bool ttfStarted_ = false;
  TTF_Font* font_ = nullptr;
  std::vector<Entry> entries_;
};

}  // namespace eng
