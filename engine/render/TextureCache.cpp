/*
 * Resolves sprite names to GL textures. Get tries the map first, then a PNG on disk, then a
 * painted picture, and passes the pixels to Upload, which creates the GL texture. A name that
 * yields no picture is stored as well, with fromFile false, and answers with the shared white
 * texture.
 */
#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/ProceduralTextures.h"

namespace eng {

TextureCache::~TextureCache() {
  if (!gl::DeleteTextures) return;
  for (auto& [name, t] : byName_)
    if (t.fromFile) Free(t);
  Free(white_);
}

TextureCache::Texture TextureCache::Upload(const void* rgbaTopFirst, int width, int height, int pitch,
                                           bool mipmaps) {
  // GL reads rows bottom first; uvs in our meshes put v = 0 at the bottom.
  std::vector<unsigned char> flipped(size_t(width) * size_t(height) * 4);
  const auto* src = static_cast<const unsigned char*>(rgbaTopFirst);
  // Source row 0 lands last: with height 3, rows 0, 1, 2 go to 2, 1, 0. The source steps by pitch,
  // which may exceed width * 4; the copy is tightly packed.
  for (int y = 0; y < height; ++y)
    std::memcpy(&flipped[size_t(height - 1 - y) * size_t(width) * 4], src + size_t(y) * size_t(pitch),
                size_t(width) * 4);
  Texture t;
  t.width = width;
  t.height = height;
  t.mipmaps = mipmaps;
  gl::GenTextures(1, &t.id);
  gl::BindTexture(GL_TEXTURE_2D, t.id);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  if (mipmaps) gl::GenerateMipmap(GL_TEXTURE_2D);
  // GL's default minifying filter expects mipmaps, so a texture without them must be given
  // GL_LINEAR to be complete.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return t;
}

// Zeroing id makes a second Free on the same Texture do nothing.
void TextureCache::Free(Texture& t) {
  if (t.id && gl::DeleteTextures) gl::DeleteTextures(1, &t.id);
  t.id = 0;
}

const TextureCache::Texture& TextureCache::White() {
  if (!white_.id) {
    const unsigned char px[4] = {255, 255, 255, 255};
    white_ = Upload(px, 1, 1, 4);
  }
  return white_;
}

const TextureCache::Texture& TextureCache::Get(std::string_view name) {
  if (name.empty()) return White();
  // A stored entry without a picture gives white at once, so an unreadable sprite is looked up and
  // logged only once.
  if (auto it = byName_.find(name); it != byName_.end()) return it->second.fromFile ? it->second : White();
  Texture t;
  const std::filesystem::path file =
      std::filesystem::path(root_) / "common" / "assets" / "sprites" / (std::string(name) + ".png");
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    // RGBA32 means bytes in the order R, G, B, A on any machine, as Upload tells GL.
    SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rgba) {
      t = Upload(rgba->pixels, rgba->w, rgba->h, rgba->pitch, true);
      t.fromFile = true;
    } else {
      Log::Error("Sprite \"" + std::string(name) + "\": cannot read " + file.string() + ": " +
                 IMG_GetError());
    }
    if (rgba) SDL_FreeSurface(rgba);
    if (loaded) SDL_FreeSurface(loaded);
  } else if (ProceduralTextures::Picture p; ProceduralTextures::Make(name, p)) {
    t = Upload(p.rgba.data(), p.width, p.height, p.width * 4, p.mipmaps);
    t.fromFile = true;
  }
  // Map nodes do not move, so references returned earlier survive this insertion.
  const auto it = byName_.emplace(std::string(name), t).first;
  return it->second.fromFile ? it->second : White();
}

}  // namespace eng
