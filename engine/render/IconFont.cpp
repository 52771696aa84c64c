/*
 * Turns named icons into white textures drawn from an installed icon font. Open finds and loads
 * the font; Get then returns a texture for an icon and pixel size, rendering it through Pixels and
 * Render on first use and from the entry list after that. Pixels renders twice, once to measure
 * the glyph's ink and once at the size that makes the ink fill its share of the square. Trim,
 * given the same frame counter as Get, frees textures that have gone unused.
 */
#include "engine/render/IconFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/render/TextCache.h"

namespace eng {

namespace {
constexpr uint64_t kUnusedFrames = 120;
constexpr int kMaxSize = 512;
constexpr int kProbeSize = 64;  // the font size the ink is first measured at

// The two numbers are code points for the same icon in two font families, which place their glyphs
// differently; CodeOf picks the one the open font has. Get compares icons by address, so callers
// should pass entries of this table, as Icons and Find hand out.
constexpr std::array kIcons = {
    IconFont::Icon{"pause", 0xe034, 0xf04c, "II"},
    IconFont::Icon{"retry", 0xe042, 0xf01e, "RETRY"},
    IconFont::Icon{"settings", 0xe8b8, 0xf013, "SET"},
    IconFont::Icon{"sound-on", 0xe050, 0xf028, "ON"},
    IconFont::Icon{"sound-off", 0xe04f, 0xf026, "OFF"},
    IconFont::Icon{"vibration-on", 0xe62d, 0xf10b, "ON"},
    IconFont::Icon{"vibration-off", 0xe201, 0xf1f6, "OFF"},
    IconFont::Icon{"coin", 0xe263, 0xf155, "$"},
    IconFont::Icon{"play", 0xe037, 0xf04b, "GO"},
    IconFont::Icon{"close", 0xe5cd, 0xf00d, "X"},
    IconFont::Icon{"arrow-up", 0xe5d8, 0xf062, "^"},
    IconFont::Icon{"finish", 0xe153, 0xf11e, "END"},
    IconFont::Icon{"power", 0xea0b, 0xf0e7, "P"},
    IconFont::Icon{"fire-rate", 0xef55, 0xf06d, "F"},
    IconFont::Icon{"range", 0xe1b3, 0xf05b, "R"},
};
}  // namespace

IconFont::~IconFont() {
  // Textures go first, then the font, and the font library last, since a font must be closed
  // before TTF_Quit.
  for (auto& e : entries_) TextureCache::Free(e.texture);
  if (font_) TTF_CloseFont(font_);
  if (ttfStarted_) TTF_Quit();
}

std::span<const IconFont::Icon> IconFont::Icons() { return kIcons; }

const IconFont::Icon* IconFont::Find(std::string_view sprite) {
  if (!sprite.starts_with(kPrefix)) return nullptr;
  sprite.remove_prefix(kPrefix.size());
  for (const Icon& icon : kIcons)
    if (icon.name == sprite) return &icon;
  return nullptr;
}

bool IconFont::Open(const std::string& family, std::string& error) {
  if (family == "none") {
    error = "icon font switched off (ui.icon_font)";
    return false;
  }
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      error = std::string("cannot start the font renderer: ") + TTF_GetError();
      return false;
    }
    // Stays set even if no font is found below, so another Open does not start the library twice
    // and the destructor still stops it.
    ttfStarted_ = true;
  }
  // fontconfig always offers its nearest font: only one of the family asked for will do.
  const std::vector<std::string> families =
      family.empty() ? std::vector<std::string>{"Material Icons", "FontAwesome"} : std::vector{family};
  for (const std::string& f : families) {
    bool found = false;
    const std::string file = TextCache::FindFontFile(f, &found);
    if (!found || file.empty()) continue;
    font_ = TTF_OpenFont(file.c_str(), kProbeSize);
    if (font_) {
      file_ = file;
      return true;
    }
  }
  error = "no icon font installed (" +
          (family.empty() ? std::string("Material Icons or FontAwesome") : family) + ")";
  return false;
}

// Returns 0 when no font is open or it has neither glyph, which Pixels treats as nothing to draw.
char32_t IconFont::CodeOf(const Icon& icon) const {
  if (!font_) return 0;
  for (char32_t c : {icon.material, icon.awesome})
    if (c && TTF_GlyphIsProvided32(font_, Uint32(c))) return c;
  return 0;
}

IconFont::Ink IconFont::Render(char32_t code, int fontSize) {
  Ink ink;
  if (TTF_SetFontSize(font_, fontSize) != 0) return ink;
  SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, Uint32(code), SDL_Color{255, 255, 255, 255});
  SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  if (rgba) {
    ink.width = rgba->w;
    ink.height = rgba->h;
    ink.alpha.resize(size_t(ink.width) * size_t(ink.height));
    // The box starts at the far edges so the first inked pixel pulls it in. x1 and y1 are one past
    // the last inked pixel, so a width is x1 - x0.
    ink.x0 = ink.width;
    ink.y0 = ink.height;
    for (int y = 0; y < ink.height; ++y) {
      // Rows are stepped by pitch, which may be larger than width * 4.
      const auto* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
      for (int x = 0; x < ink.width; ++x) {
        // RGBA32 fixes the byte order in memory, so alpha is byte 3 on any machine.
        const uint8_t a = row[size_t(x) * 4 + 3];
        ink.alpha[size_t(y) * size_t(ink.width) + size_t(x)] = a;
        if (a < 8) continue;  // faint fringes do not move the box
        ink.x0 = std::min(ink.x0, x);
        ink.y0 = std::min(ink.y0, y);
        ink.x1 = std::max(ink.x1, x + 1);
        ink.y1 = std::max(ink.y1, y + 1);
      }
    }
  }
  if (rgba) SDL_FreeSurface(rgba);
  if (s) SDL_FreeSurface(s);
  return ink;
}

std::vector<uint8_t> IconFont::Pixels(const Icon& icon, int size) {
  std::vector<uint8_t> out;
  const char32_t code = CodeOf(icon);
  if (!code) return out;
  size = std::clamp(size, 1, kMaxSize);
  // Measure at one size, then render at the size whose ink fills its share.
  const Ink probe = Render(code, kProbeSize);
  const int probeInk = std::max(probe.x1 - probe.x0, probe.y1 - probe.y0);
  if (probeInk <= 0) return out;
  // Ink grows about in step with font size. If the probe's ink is 50 pixels and size is 100, the
  // result is 64 * 100 * kInkShare / 50, or 128 * kInkShare.
  const int fontSize = std::clamp(
      int(std::lround(float(kProbeSize) * float(size) * kInkShare / float(probeInk))), 1, 4 * kMaxSize);
  const Ink ink = Render(code, fontSize);
  if (ink.x1 <= ink.x0 || ink.y1 <= ink.y0) return out;
  out.assign(size_t(size) * size_t(size) * 4, 0);
  // White even where alpha is 0, so only alpha carries the shape.
  for (size_t i = 0; i < out.size(); i += 4) out[i] = out[i + 1] = out[i + 2] = 255;
  // The ink box centred in the square; what falls outside is cut.
  const int dx = (size - (ink.x1 - ink.x0)) / 2 - ink.x0;
  // With size 48 and ink rows 10 to 39, this is (48 - 30) / 2 - 10 = -1: the ink lands on rows 9
  // to 38, with 9 empty rows on either side.
  const int dy = (size - (ink.y1 - ink.y0)) / 2 - ink.y0;
  for (int y = ink.y0; y < ink.y1; ++y)
    for (int x = ink.x0; x < ink.x1; ++x) {
      const int tx = x + dx, ty = y + dy;
      if (tx < 0 || ty < 0 || tx >= size || ty >= size) continue;
      out[(size_t(ty) * size_t(size) + size_t(tx)) * 4 + 3] =
          ink.alpha[size_t(y) * size_t(ink.width) + size_t(x)];
    }
  return out;
}

const TextureCache::Texture* IconFont::Get(const Icon& icon, int size, uint64_t frame) {
  // Clamped before the search, so that sizes above the limit share one entry.
  size = std::clamp(size, 1, kMaxSize);
  for (Entry& e : entries_)
    if (e.icon == &icon && e.size == size) {
      e.lastUsed = frame;
      return e.texture.id ? &e.texture : nullptr;
    }
  Entry e;
  e.icon = &icon;
  e.size = size;
  e.lastUsed = frame;
  const std::vector<uint8_t> pixels = Pixels(icon, size);
  if (!pixels.empty()) e.texture = TextureCache::Upload(pixels.data(), size, size, size * 4);
  // Stored even when there are no pixels, so a missing glyph is not rendered again on each call.
  entries_.push_back(e);
  return entries_.back().texture.id ? &entries_.back().texture : nullptr;
}

void IconFont::Trim(uint64_t frame) {
  std::erase_if(entries_, [&](Entry& e) {
    // An entry last used in frame 80 is kept through frame 200 and freed at 201. The subtraction
    // is unsigned, so frame must not be behind lastUsed.
    if (frame - e.lastUsed <= kUnusedFrames) return false;
    TextureCache::Free(e.texture);
    return true;
  });
}

}  // namespace eng
