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

// The outline's row loops, in blocks of a fixed length over rows that do not
// overlap: loops the compiler vectorises (kept out of line, where it knows
// the rows apart). n is a multiple of kBlock.
constexpr size_t kBlock = 16;
[[gnu::noinline]] void MaxInto(uint8_t* __restrict acc, const uint8_t* __restrict row, size_t n) {
  for (size_t b = 0; b < n; b += kBlock) {
    uint8_t* __restrict o = acc + b;
    const uint8_t* __restrict r = row + b;
    for (int x = 0; x < int(kBlock); ++x) o[x] = std::max(o[x], r[x]);
  }
}
[[gnu::noinline]] void MaxOfThree(uint8_t* __restrict out, const uint8_t* __restrict a,
                                  const uint8_t* __restrict b, const uint8_t* __restrict c, size_t n) {
  for (size_t i = 0; i < n; i += kBlock) {
    uint8_t* __restrict o = out + i;
    const uint8_t* __restrict p = a + i;
    const uint8_t* __restrict q = b + i;
    const uint8_t* __restrict r = c + i;
    for (int x = 0; x < int(kBlock); ++x) o[x] = std::max(p[x], std::max(q[x], r[x]));
  }
}
[[gnu::noinline]] void MaxScaledInto(float* __restrict acc, const uint8_t* __restrict row, float k,
                                     size_t n) {
  for (size_t b = 0; b < n; b += kBlock) {
    float* __restrict o = acc + b;
    const uint8_t* __restrict r = row + b;
    for (int x = 0; x < int(kBlock); ++x) {
      const float v = float(int(r[x])) * k;
      o[x] = o[x] < v ? v : o[x];
    }
  }
}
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

void TextCache::Warm(std::string_view text, int pixelSize) {
  if (text.empty() || file_.empty()) return;
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  auto seen =
      std::find_if(warmed_.begin(), warmed_.end(), [&](const auto& w) { return w.first == pixelSize; });
  if (seen == warmed_.end()) seen = warmed_.insert(warmed_.end(), {pixelSize, {}});
  std::string fresh;  // the characters not loaded yet, as UTF-8
  const auto add = [&](char32_t c, std::string_view bytes) {
    if (c < 0x20 || seen->second.find(c) != std::u32string::npos) return;
    seen->second.push_back(c);
    fresh += bytes;
  };
  bool digits = false;
  for (size_t i = 0; i < text.size();) {
    // One UTF-8 sequence; a malformed byte stands alone (it draws as a box either way).
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t n = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
    if (i + n > text.size()) n = 1;
    char32_t c = n == 1 ? lead : lead & (0x7f >> n);
    for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
    add(c, text.substr(i, n));
    digits |= c >= '0' && c <= '9';
    i += n;
  }
  if (digits)
    for (const char c : std::string_view("0123456789+-%$#.,")) add(char32_t(c), std::string_view(&c, 1));
  TTF_Font* font = fresh.empty() ? nullptr : Font(pixelSize);
  if (!font) return;
  // Drawn as labels are, so the glyphs land in the cache those draws read.
  if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, fresh.c_str(), SDL_Color{255, 255, 255, 255}))
    SDL_FreeSurface(s);
}

std::vector<uint8_t> TextCache::Grown(const uint8_t* rgba, int width, int height, int pitch, int radius) {
  const int w = width + 2 * radius, h = height + 2 * radius;
  std::vector<uint8_t> out(size_t(w) * size_t(h) * 4, 255);
  // The disc's taps row by row: those of whole coverage make one run about the
  // centre (halfWidth taps each side, -1 for none), read as the running maximum
  // of that width; only the ramp past the radius is read tap by tap. The same
  // maximum as tap by tap, in loops along the row that the compiler vectorises.
  struct Ramp {
    int dx;
    float k;
  };
  const size_t rows = size_t(2 * radius + 1);
  std::vector<int> halfWidth(rows, -1);
  std::vector<std::vector<Ramp>> ramps(rows);
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const float k = std::clamp(float(radius) + 1 - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
      if (k >= 1)
        halfWidth[size_t(dy + radius)] = std::max(halfWidth[size_t(dy + radius)], std::abs(dx));
      else if (k > 0)
        ramps[size_t(dy + radius)].push_back({dx, k});
    }
  // Source alpha rows padded with bare pixels, so that every tap of every
  // output column reads inside the row: output column x is at x + pad.
  const size_t pad = size_t(radius) + 1, cols = (size_t(w) + kBlock - 1) / kBlock * kBlock;
  const size_t span = cols + 2 * pad, runs = size_t(radius) + 1;
  std::vector<uint8_t> alpha(size_t(height) * span, 0);
  // Per source row and run width: the maximum alpha over the run centred on each output column.
  std::vector<uint8_t> runMax(size_t(height) * runs * cols, 0);
  // Rows with no ink, so output rows out of every tap's reach cost nothing.
  std::vector<uint8_t> inked(size_t(height), 0);
  for (int y = 0; y < height; ++y) {
    uint8_t* a = &alpha[size_t(y) * span];
    const uint8_t* in = rgba + size_t(y) * size_t(pitch) + 3;
    uint8_t any = 0;
    for (size_t x = 0; x < size_t(width); ++x) any |= a[pad + size_t(radius) + x] = in[4 * x];
    inked[size_t(y)] = any;
    if (!any) continue;
    uint8_t* m = &runMax[size_t(y) * runs * cols];
    std::copy(a + pad, a + pad + cols, m);
    for (size_t r = 1; r < runs; ++r) {
      const uint8_t* prev = m + (r - 1) * cols;
      uint8_t* cur = m + r * cols;
      MaxOfThree(cur, prev, a + pad - r, a + pad + r, cols);
    }
  }
  std::vector<uint8_t> whole(cols);
  std::vector<float> ramp(cols);
  for (int y = 0; y < h; ++y) {
    std::fill(whole.begin(), whole.end(), uint8_t(0));
    std::fill(ramp.begin(), ramp.end(), 0.0f);
    bool reach = false;
    for (int dy = -radius; dy <= radius; ++dy) {
      const int sy = y - radius + dy;
      if (sy < 0 || sy >= height || !inked[size_t(sy)]) continue;
      reach = true;
      const size_t row = size_t(dy + radius);
      if (halfWidth[row] >= 0) {
        MaxInto(whole.data(), &runMax[(size_t(sy) * runs + size_t(halfWidth[row])) * cols], cols);
      }
      for (const Ramp& t : ramps[row])
        MaxScaledInto(ramp.data(), &alpha[size_t(sy) * span + size_t(ptrdiff_t(pad) + t.dx)], t.k, cols);
    }
    uint8_t* o = &out[size_t(y) * size_t(w) * 4 + 3];
    if (!reach) {
      for (size_t x = 0; x < size_t(w); ++x) o[4 * x] = 0;
      continue;
    }
    for (size_t x = 0; x < size_t(w); ++x) {
      // Rounded half up as std::lround does for these (0 to 255), without its call.
      const float a = std::max(float(whole[x]), ramp[x]);
      const int below = int(a);
      o[4 * x] = uint8_t(below + (a - float(below) >= 0.5f));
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
  const uint8_t rimBytes[3] = {uint8_t(rim[0]), uint8_t(rim[1]), uint8_t(rim[2])};
  for (int y = 0; y < h; ++y) {
    const int sy = y - radius;
    // Rows above and below the label are rim only.
    const uint8_t* row = sy >= 0 && sy < height ? rgba + size_t(sy) * size_t(pitch) + 3 : nullptr;
    for (int x = 0; x < w; ++x) {
      const int sx = x - radius;
      const uint8_t cover = row && sx >= 0 && sx < width ? row[size_t(sx) * 4] : 0;
      uint8_t* o = &out[(size_t(y) * size_t(w) + size_t(x)) * 4];
      // Most pixels are bare rim or whole label: the blend below comes to these exactly.
      if (cover == 0) {
        std::copy(rimBytes, rimBytes + 3, o);
        continue;
      }
      if (cover == 255) {
        o[0] = o[1] = o[2] = o[3] = 255;
        continue;
      }
      // The white label over the rim ("over", straight alpha).
      const float top = float(cover) / 255;
      const float under = float(o[3]) / 255 * (1 - top);
      const float a = top + under;
      for (int k = 0; k < 3; ++k)
        o[k] = uint8_t(std::lround(a > 0 ? (255 * top + rim[k] * under) / a : rim[k]));
      o[3] = uint8_t(std::lround(a * 255));
    }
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
