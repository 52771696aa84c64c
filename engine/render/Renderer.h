#pragma once
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/IconFont.h"
#include "engine/render/Lighting.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Camera;
class Image;
class Light;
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
    std::string iconFont;              // empty: Material Icons, else FontAwesome; "none": words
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
  // What a component is to the renderer, worked out once per component class.
  enum class Role { Other, Mesh, Sprite, Text, Outline, Particles, Ui, Light };
  enum class Kind { Mesh, Sprite, Text };
  // Per copy of a mesh, read by the vertex shader (see ShaderProgram's instance slots).
  struct Instance {
    glm::mat4 model{1};
    glm::vec4 color{1};
    glm::vec4 uvRect{0, 0, 1, 1};
    glm::vec4 params{360, 0, 0, 0};  // x: filled arc in degrees, y: lit, z: shine, w: glow
  };
  struct Item {
    Instance inst;
    unsigned texture = 0;
    int mesh = 0;
    int part = -1;  // the whole mesh, or the part of one material slot
    float depth = 0;
    Kind kind = Kind::Mesh;
    bool backdrop = false;  // an opaque part far bigger than what stands on it (road, ground)
    bool mirrored = false;  // turns its triangles inside out
    bool mips = true;       // its texture has mipmaps (tiled ones are read through them)
    int plainRows = 0;      // see PlainRows
  };
  // Consecutive instances drawn in one call with the same state.
  struct Batch {
    int first = 0, count = 0;
    int mesh = 0, part = -1;
    unsigned texture = 0;
    bool tile = true;  // meshes tile their texture; pictures and labels clamp
    bool mips = true;
    int plainRows = 0;  // the rows from the bottom drawn without mipmaps, under a scissor
    bool cull = true;   // sprites and labels read from both sides
    bool mirrored = false;
    bool shine = false;  // drawn by the surface program with the highlight
    bool solid = false;  // opaque: drawn by a program without discard
  };
  struct ParticleVertex {
    glm::vec3 position;
    glm::vec4 color;
    float size;
  };
  struct SurfaceUniforms {
    int viewProj, outline, viewport, tex;
  };
  struct MaterialTexture {
    std::string name;
    TextureCache::Texture tex;
  };
  // The GL state the batches last set, so a draw changes only what differs.
  struct DrawState {
    unsigned vao = 0, texture = 0, sampler = 0, program = 0;
    int instanceOffset = -1;
    int frontFace = 0;
    int cull = -1;
  };

  // Lit and with a highlight: needs the shiny program.
  static bool Shiny(const Item& it) { return it.inst.params.y > 0.5f && it.inst.params.z > 0; }
  Role RoleOf(const Component& c);
  // A visible component the frame draws (a world text: the object's last Text).
  struct Drawable {
    Component* c;
    Role role;
  };
  void Collect(GameObject& go, bool underCanvas);  // appends to drawables_
  void AddDrawables();
  void AddMesh(const MeshRenderer& mr, const glm::mat4& model);
  // The window rows (from the bottom) of a tiled flat backdrop (road,
  // ground) near enough that its texture is read as without mipmaps: drawn
  // so, they skip the level choice, a dear part of a software rasteriser's
  // pixel. 0: none.
  [[nodiscard]] int PlainRows(const Item& it, const TextureCache::Texture& tex) const;
  void AddMeshPart(const MeshRenderer& mr, int mesh, const glm::mat4& model, bool mirrored, size_t slot,
                   int part);
  void AddSprite(const SpriteRenderer& sr);
  void AddWorldText(const Text& text);
  // How much of a world label whose quad has this model matrix shows beside the HUD (0..1).
  [[nodiscard]] float HudClearance(const glm::mat4& model);
  [[nodiscard]] bool InView(const glm::mat4& model, float radius) const;
  // The mesh a copy is drawn with: its low-detail variant where it stands small on screen.
  [[nodiscard]] int DetailMesh(int mesh, const glm::mat4& model) const;
  [[nodiscard]] const MaterialTexture& MaterialTextureOf(const Material& m);
  static Batch BatchOf(const Item& it, bool tile, bool shine, bool solid);
  // Appends items (in the given order) as batches of neighbours that share state.
  void AppendBatches(const std::vector<Item>& items, std::vector<Batch>& out);
  // Parts painted in the given order (see-through ones far to near, the UI),
  // batched where that order cannot show.
  void AppendOrderedBatches(const std::vector<Item>& items, const glm::mat4& viewProj,
                            std::vector<Batch>& out);
  [[nodiscard]] glm::vec4 ScreenBounds(const Item& item, const glm::mat4& viewProj) const;
  void BuildOutlines();
  void UploadInstances();
  // Into every surface program; leaves the plain one in use.
  void SetViewProj(const glm::mat4& viewProj);
  void UseSurface(bool shine, bool solid);
  void DrawBatches(std::span<const Batch> batches);
  void DrawParticles(const glm::mat4& viewProj, const glm::mat4& proj);
  void CollectUi();
  void WarmLabels();
  // Takes the UI's leading see-through full-window quads into worldTint_.
  void FoldWorldTint();
  void DrawUi();
  void AddUiImage(const Image& image, glm::vec4 rect, float canvasScale);
  // An "icon:NAME" picture: the glyph, square and centred in rect, or its word.
  void AddUiIcon(const Image& image, glm::vec4 rect, float canvasScale);
  // A rounded rectangle of radius pixels as nine quads of one corner picture.
  void AddUiRounded(glm::vec4 rect, float radius, glm::vec4 color, glm::vec4 uvRect);
  void AddUiText(const Text& text, glm::vec4 rect, float canvasScale, float ownScale, bool caret);
  // rect: x, y, width, height in window pixels.
  void AddUiQuad(glm::vec4 rect, glm::vec4 color, unsigned texture, glm::vec4 uvRect, float arc);

  Engine& engine_;
  bool ready_ = false;
  bool gles_ = false;
  std::unique_ptr<TextureCache> textures_;
  TextCache text_;
  std::map<int, TextureCache::Texture> corners_;  // corner pictures by radius in pixels
  bool haveFont_ = false;
  IconFont icons_;
  bool haveIcons_ = false;
  std::set<std::string, std::less<>> warnedIcons_;  // unknown icon names, each logged once
  // The HUD rectangles world labels keep clear of, gathered once a frame when a label asks.
  std::vector<Rect> hudRects_;
  float hudMargin_ = 0;
  glm::mat4 hudViewProj_{1};
  uint64_t hudFrame_ = ~uint64_t(0);
  // The surface program without and with the _Shine highlight (see Lighting),
  // each also built without discard for opaque parts: a software rasteriser
  // tests depth before shading only where a program never discards, so
  // hidden pixels of solid parts then cost nothing.
  // Each also built with the world tint (see Lighting::SetWorldTint), for
  // the frames that have one: a mix per pixel that is a tenth of llvmpipe's
  // frame when every frame pays for it.
  enum Surface { kPlain, kShiny, kSolid, kSolidShiny, kTinted, kSurfaceCount = 2 * kTinted };
  static constexpr int SurfaceIndex(bool shine, bool solid, bool tinted) {
    return (shine ? kShiny : kPlain) | (solid ? kSolid : 0) | (tinted ? kTinted : 0);
  }
  bool tinted_ = false;  // the world is drawn with the tinted programs
  ShaderProgram surfaces_[kSurfaceCount];
  ShaderProgram points_;
  Lighting lighting_;
  SurfaceUniforms su_[kSurfaceCount]{};
  int pointViewProj_ = -1, pointScale_ = -1, pointTint_ = -1;
  // The built-in meshes, then their low-detail variants (kPrimitiveMeshCount + mesh).
  GpuMesh meshes_[2 * kPrimitiveMeshCount];
  float meshRadius_[2 * kPrimitiveMeshCount] = {};  // bounding sphere about the origin, local units
  bool lowDetail_[kPrimitiveMeshCount] = {};
  unsigned particleVao_ = 0, particleVbo_ = 0;
  size_t particleCapacity_ = 0;
  unsigned instanceVbo_ = 0;
  size_t instanceCapacity_ = 0;
  unsigned repeatSampler_ = 0, clampSampler_ = 0, repeatPlainSampler_ = 0;  // plain: no mipmaps
  DrawState state_;
  std::unordered_map<const char*, Role> roles_;  // by TypeName, one entry per class
  std::unordered_map<const Material*, MaterialTexture> materialTextures_;

  std::vector<Drawable> drawables_;  // in walk order, kept while the hierarchy version holds
  uint64_t drawablesVersion_ = ~0ull;
  // Per-frame lists: cleared, never shrunk, so steady frames do not allocate.
  Camera* camera_ = nullptr;
  const Light* light_ = nullptr;
  glm::mat4 cameraRotation_{1};
  glm::mat4 viewProj_{1};  // the world's, this frame
  glm::vec3 cameraPosition_{0}, cameraForward_{0, 0, 1};
  float drawDistance_ = 0;   // along the view, from the fog's end
  float pixelsPerUnit_ = 0;  // on screen, of a length one unit ahead of a perspective camera
  bool perspective_ = true;
  glm::vec4 frustum_[6]{};
  glm::vec2 viewport_{1};
  std::vector<Item> opaque_;
  std::vector<Item> blended_;
  std::vector<Instance> instances_;
  std::vector<Batch> opaqueBatches_, outlineBatches_, blendedBatches_, uiBatches_;
  std::vector<float> outlineWidths_;    // per outline batch
  std::vector<glm::vec4> batchBounds_;  // per ordered batch: what its parts cover on screen
  std::vector<int> itemBatch_;          // per ordered item
  std::vector<Item> uiQuads_;
  std::vector<const Outline*> outlines_;
  std::vector<MeshRenderer*> outlined_;
  std::vector<const ParticleEffect*> effects_;
  std::vector<ParticleVertex> particleVerts_;
  glm::mat4 uiProjection_{1};
  glm::vec4 worldTint_{0};  // see FoldWorldTint
  std::string warnedScene_;
  std::string warmedScene_;  // the scene whose labels' glyphs WarmLabels loaded
};

}  // namespace eng
