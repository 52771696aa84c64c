#include "engine/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {

namespace {
constexpr uint64_t kUnusedLabelFrames = 120;  // a label gone for two seconds gives its texture back
constexpr int kMaxPixelSize = 512;
constexpr int kMaxCachedOutline = 16;
// Growing a huge label by a wide rim is slow (pixels x disc taps): past this
// the rim narrows, so odd content costs a thinner rim, never a stall.
constexpr double kMaxOutlineWork = 64e6;
}  // namespace

TextCache::~TextCache() {
  for (auto& e : entries_) TextureCache::Free(e.texture);
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
  if (ttfStarted_) TTF_Quit();
}

std::string TextCache::FindFontFile(const std::string& family, bool* found) {
  if (found) *found = true;
  if (family.ends_with(".ttf") || family.ends_with(".otf") || family.ends_with(".ttc")) return family;
  if (found) *found = false;
  std::string out;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return out;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (pattern) {
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        out = reinterpret_cast<const char*>(file);
      FcChar8* name = nullptr;
      for (int i = 0; found && FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (name && strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) *found = true;
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return out;
}

bool TextCache::Open(const std::string& family, std::string& error) {
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      error = std::string("cannot start the font renderer: ") + TTF_GetError();
      return false;
    }
    ttfStarted_ = true;
  }
  bool found = false;
  file_ = FindFontFile(family, &found);
  // The labels still show in fontconfig's nearest font; one line says which.
  if (!file_.empty() && !found)
    Log::Info("UI font \"" + family + "\" is not installed; the labels use " + file_ + " instead");
  if (file_.empty()) {
    error = "no font found for \"" + family + "\" (fontconfig)";
    return false;
  }
  if (!Font(32)) {
    error = "cannot open the font " + file_ + ": " + TTF_GetError();
    file_.clear();
    return false;
  }
  return true;
}

TTF_Font* TextCache::Font(int pixelSize) {
  for (auto& [size, font] : fonts_)
    if (size == pixelSize) return font;
  if (file_.empty()) return nullptr;
  TTF_Font* font = TTF_OpenFont(file_.c_str(), pixelSize);
  if (font) fonts_.emplace_back(pixelSize, font);
  return font;
}

std::vector<uint8_t> TextCache::Grown(const uint8_t* rgba, int width, int height, int pitch, int radius) {
  const int w = width + 2 * radius, h = height + 2 * radius;
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 4, 255);
  // The disc's taps with their coverage: whole within the radius, a pixel's ramp past it.
  struct Tap {
    int dx, dy;
    float k;
  };
  std::vector<Tap> taps;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const float k = std::clamp(float(radius) + 1 - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
      if (k > 0) taps.push_back({dx, dy, k});
    }
  // Rows with no ink, so output rows out of every tap's reach cost nothing.
  std::vector<uint8_t> inked(size_t(height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width && !inked[size_t(y)]; ++x)
      inked[size_t(y)] = rgba[size_t(y) * size_t(pitch) + size_t(x) * 4 + 3];
  for (int y = 0; y < h; ++y) {
    bool reach = false;
    for (int sy = std::max(0, y - 2 * radius); sy <= std::min(height - 1, y) && !reach; ++sy)
      reach = inked[size_t(sy)];
    if (!reach) {
      for (int x = 0; x < w; ++x) out[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = 0;
      continue;
    }
    for (int x = 0; x < w; ++x) {
      float a = 0;
      for (const Tap& t : taps) {
        const int sx = x - radius + t.dx, sy = y - radius + t.dy;
        if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
        a = std::max(a, float(rgba[size_t(sy) * size_t(pitch) + size_t(sx) * 4 + 3]) * t.k);
        if (a >= 255) break;
      }
      out[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = uint8_t(std::lround(a));
    }
  }
  return out;
}

std::vector<uint8_t> TextCache::Outlined(const uint8_t* rgba, int width, int height, int pitch, int radius,
                                         uint32_t rimRgb) {
  // The rim grown from the label's own picture, so the two line up pixel for pixel.
  std::vector<uint8_t> out = Grown(rgba, width, height, pitch, radius);
  const int w = width + 2 * radius, h = height + 2 * radius;
  const float rim[3] = {float((rimRgb >> 16) & 255), float((rimRgb >> 8) & 255), float(rimRgb & 255)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int sx = x - radius, sy = y - radius;
      const bool inside = sx >= 0 && sy >= 0 && sx < width && sy < height;
      const float top = inside ? float(rgba[size_t(sy) * size_t(pitch) + size_t(sx) * 4 + 3]) / 255 : 0;
      uint8_t* o = &out[(size_t(y) * size_t(w) + size_t(x)) * 4];
      // The white label over the rim ("over", straight alpha).
      const float under = float(o[3]) / 255 * (1 - top);
      const float a = top + under;
      for (int k = 0; k < 3; ++k)
        o[k] = uint8_t(std::lround(a > 0 ? (255 * top + rim[k] * under) / a : rim[k]));
      o[3] = uint8_t(std::lround(a * 255));
    }
  return out;
}

const TextCache::Entry* TextCache::Get(std::string_view text, int pixelSize, int align, uint64_t frame,
                                       int outline, uint32_t rimRgb) {
  if (text.empty() || file_.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  outline = std::clamp(outline, 0, kMaxCachedOutline);
  if (!outline) rimRgb = 0;
  for (auto& e : entries_)
    if (e.pixelSize == pixelSize && e.align == align && e.outline == outline && e.rimRgb == rimRgb &&
        e.text == text) {
      e.lastUsed = frame;
      return e.texture.id ? &e : nullptr;
    }
  Entry e;
  e.text = std::string(text);
  e.pixelSize = pixelSize;
  e.align = align;
  e.outline = outline;
  e.rimRgb = rimRgb;
  e.lastUsed = frame;
  if (TTF_Font* font = Font(pixelSize)) {
    TTF_SetFontWrappedAlign(font, align);
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, e.text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    int r = outline;
    while (rgba && r > 0 &&
           double(rgba->w + 2 * r) * double(rgba->h + 2 * r) * double((2 * r + 1) * (2 * r + 1)) >
               kMaxOutlineWork)
      --r;
    if (rgba && r > 0) {
      const std::vector<uint8_t> px =
          Outlined(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch, r, rimRgb);
      const int w = rgba->w + 2 * r;
      e.texture = TextureCache::Upload(px.data(), w, rgba->h + 2 * r, w * 4);
      e.rim = r;
    } else if (rgba) {
      e.texture = TextureCache::Upload(rgba->pixels, rgba->w, rgba->h, rgba->pitch);
    }
    if (rgba) SDL_FreeSurface(rgba);
    if (s) SDL_FreeSurface(s);
  }
  entries_.push_back(std::move(e));
  return entries_.back().texture.id ? &entries_.back() : nullptr;
}

void TextCache::Trim(uint64_t frame) {
  std::erase_if(entries_, [&](Entry& e) {
    if (frame - e.lastUsed <= kUnusedLabelFrames) return false;
    TextureCache::Free(e.texture);
    return true;
  });
}

}  // namespace eng
