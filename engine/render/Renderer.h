#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"

namespace eng {

class Camera;
class Image;
class Material;
class MeshRenderer;
class Outline;
class ParticleEffect;
class SpriteRenderer;
class Text;

// Draws the scene into the current GL context at the end of every frame: the
// main camera's view of the mesh renderers (lit by the first directional
// light), outlines, sprites, world-space text and particles, then the UI
// overlay in the UI system's draw order. Add it to the engine with AddSystem;
// the caller swaps buffers. A scene without a camera shows only its UI (and
// says so once in the log).
class Renderer : public EngineSystem {
 public:
  struct Options {
    std::string contentRoot;           // where sprites are looked up
    std::string font = "DejaVu Sans";  // family name or font file
    bool gles = false;                 // the context is OpenGL ES 3.0
  };

  explicit Renderer(Engine& engine) : engine_(engine) {}
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs the window's context current. False with error set when GL lacks
  // what we need; a missing font is only logged (labels are then not drawn).
  bool Init(const Options& options, std::string& error);

  void Render() override { DrawFrame(); }
  // Draws the scene as it is now; also for a screenshot after the last frame.
  void DrawFrame();
  // The pixels of the frame just drawn (before the swap) as a PNG. False, with
  // error set, when the file cannot be written.
  bool SaveScreenshot(const std::string& path, std::string& error) const;

  // World text: fontSize times this is the height of one line in world units
  // (times the object's scale), so a label of size 10 stands one unit tall.
  static constexpr float kWorldTextUnitsPerFontSize = 0.1f;
  // Sprites: picture pixels per world unit.
  static constexpr float kSpritePixelsPerUnit = 100.0f;

 private:
  enum class Kind { Mesh, Sprite, Text };
  struct Item {
    Kind kind = Kind::Mesh;
    glm::mat4 model{1};
    glm::vec4 color{1};
    glm::vec4 uvRect{0, 0, 1, 1};
    unsigned texture = 0;
    const GpuMesh* mesh = nullptr;
    int part = -1;  // the whole mesh, or the part of one material slot
    float arc = 360;
    float depth = 0;
    bool lit = false;
  };
  struct ParticleVertex {
    glm::vec3 position;
    glm::vec4 color;
    float size;
  };
  struct SurfaceUniforms {
    int mvp, normalMat, uvRect, outline, viewport, color, tex, lit, lightDir, lightColor, ambient, arc;
  };

  void Collect(GameObject& go, bool underCanvas);
  void AddMesh(const MeshRenderer& mr, const glm::mat4& model);
  void AddMeshPart(const MeshRenderer& mr, const GpuMesh& mesh, const glm::mat4& model, size_t slot,
                   int part);
  void AddSprite(const SpriteRenderer& sr);
  void AddWorldText(const Text& text);
  void DrawItem(const Item& item, const glm::mat4& viewProj);
  void DrawOutlines(const glm::mat4& viewProj);
  void DrawParticles(const glm::mat4& viewProj, const glm::mat4& proj);
  void DrawUi();
  void DrawUiImage(const Image& image, glm::vec4 rect);
  void DrawUiText(const Text& text, glm::vec4 rect, float canvasScale, float ownScale, bool caret);
  // rect: x, y, width, height in window pixels.
  void DrawUiQuad(glm::vec4 rect, glm::vec4 color, unsigned texture, glm::vec4 uvRect, float arc);

  Engine& engine_;
  bool ready_ = false;
  bool gles_ = false;
  std::unique_ptr<TextureCache> textures_;
  TextCache text_;
  bool haveFont_ = false;
  ShaderProgram surface_;
  ShaderProgram points_;
  SurfaceUniforms su_{};
  int pointViewProj_ = -1, pointScale_ = -1;
  GpuMesh meshes_[5];
  unsigned particleVao_ = 0, particleVbo_ = 0;
  size_t particleCapacity_ = 0;

  // Per-frame lists: cleared, never shrunk, so steady frames do not allocate.
  Camera* camera_ = nullptr;
  glm::mat4 cameraRotation_{1};
  glm::vec3 cameraPosition_{0}, cameraForward_{0, 0, 1};
  glm::vec2 viewport_{1};
  std::vector<Item> opaque_;
  std::vector<Item> blended_;
  std::vector<const Outline*> outlines_;
  std::vector<MeshRenderer*> outlined_;
  std::vector<const ParticleEffect*> effects_;
  std::vector<ParticleVertex> particleVerts_;
  glm::mat4 uiProjection_{1};
  std::string warnedScene_;
};

}  // namespace eng
