#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/TextureCache.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

// Text labels rasterised with SDL2_ttf into white textures (the shader tints
// them), cached by text and pixel size so an unchanged label costs nothing.
// The font is found through fontconfig by family name ("DejaVu Sans" unless
// the "ui.font" setting names another, or a .ttf/.otf file path).
class TextCache {
 public:
  struct Entry {
    std::string text;
    int pixelSize = 0;
    int align = 0;        // lines of a multi-line label: 0 left, 1 centre, 2 right
    int outline = 0;      // the rim asked for, in pixels
    int rim = 0;          // the rim drawn: all round the glyphs, in the texture (at most outline)
    uint32_t rimRgb = 0;  // the rim's colour, 0xRRGGBB
    TextureCache::Texture texture;
    uint64_t lastUsed = 0;
  };

  TextCache() = default;
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Finds and opens the font; false with error set (text is then not drawn).
  bool Open(const std::string& family, std::string& error);
  // The label's texture, or none for empty text or a failed rasterisation.
  // frame marks the entry as used; entries unused for a while are freed by Trim.
  // With an outline the texture is the label drawn over its own shape grown
  // by that many pixels (as much larger on each side) in rimRgb: one picture,
  // so the tint multiplies the rim too (white labels show the rim as it is).
  [[nodiscard]] const Entry* Get(std::string_view text, int pixelSize, int align, uint64_t frame,
                                 int outline = 0, uint32_t rimRgb = 0);
  void Trim(uint64_t frame);
  // Loads the glyphs of text (and, for a label holding a digit, every digit and
  // the signs counters use) at pixelSize into the font's cache, so a label first
  // shown later, as a panel opens, does not hint its glyphs in that frame.
  // Glyphs loaded before cost nothing.
  void Warm(std::string_view text, int pixelSize);

  // A white RGBA picture (rows top first, pitch bytes apart) whose alpha is
  // the picture's grown by radius pixels (anti-aliased disc), radius pixels
  // larger on each side.
  [[nodiscard]] static std::vector<uint8_t> Grown(const uint8_t* rgba, int width, int height, int pitch,
                                                  int radius);

  // The label (white, alpha coverage) drawn over its picture grown by radius
  // in rimRgb (0xRRGGBB): the outlined label, radius pixels larger on each side.
  [[nodiscard]] static std::vector<uint8_t> Outlined(const uint8_t* rgba, int width, int height, int pitch,
                                                     int radius, uint32_t rimRgb);

  // The font file fontconfig picks for family (empty when none matches).
  // fontconfig always offers its nearest font; found tells whether it is of
  // that family (a file path counts as found).
  [[nodiscard]] static std::string FindFontFile(const std::string& family, bool* found = nullptr);

 private:
  TTF_Font* Font(int pixelSize);

  std::string file_;
  bool ttfStarted_ = false;
  std::vector<std::pair<int, TTF_Font*>> fonts_;
  std::vector<std::pair<int, std::u32string>> warmed_;  // per pixel size, the characters loaded by Warm
  std::vector<Entry> entries_;
};

}  // namespace eng
