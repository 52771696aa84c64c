#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HudArea.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RoundedRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/Camera.h"
#include "engine/world/Light.h"
#include "engine/world/Material.h"
#include "engine/world/MeshRenderer.h"
#include "engine/world/Outline.h"
#include "engine/world/ParticleEffect.h"
#include "engine/world/SpriteRenderer.h"

namespace eng {

namespace {

// Writes items into vbo (left bound), growing its storage to the vector's
// capacity only when they no longer fit, so steady frames only overwrite.
template <class T>
void StreamInto(GLuint vbo, size_t& capacity, const std::vector<T>& items, GLenum usage) {
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo);
  if (items.size() > capacity) {
    capacity = items.capacity();
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity * sizeof(T)), nullptr, usage);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(items.size() * sizeof(T)), items.data());
}

const char* kSurfaceVertex = R"(
in vec3 aPos;
in vec3 aNormal;
in vec2 aUv;
in mat4 aModel;
in vec4 aInstColor;
in vec4 aInstUv;
in vec4 aInstParams;
uniform mat4 uViewProj;
uniform float uOutline;
uniform vec2 uViewport;
uniform vec3 uViewForward;
uniform vec2 uFog;  // start, 1 / length; length 0: no fog
out vec3 vNormal;
out vec3 vWorldPos;
out vec3 vShade;
out float vAlpha;
out float vFog;
out vec2 vUv;
out vec2 vShapeUv;
flat out vec4 vParams;
void main() {
  vec4 world = aModel * vec4(aPos, 1.0);
  vWorldPos = world.xyz;
  vec4 clip = uViewProj * world;
  if (uOutline > 0.0) {
    // Push away from the projected centre: a rim of even width around convex shapes.
    vec4 centre = uViewProj * aModel[3];
    vec2 dir = (clip.xy / clip.w - centre.xy / centre.w) * uViewport;
    float len = length(dir);
    if (len > 1e-4) clip.xy += dir / len * uOutline * 2.0 / uViewport * clip.w;
  }
  gl_Position = clip;
  // The inverse transpose up to a positive factor (the cofactors): right for
  // scaled boxes, and the length goes in the fragment's normalize.
  mat3 m = mat3(aModel);
  mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float det = dot(m[0], cofactors[0]);
  vNormal = cofactors * aNormal * (det < 0.0 ? -1.0 : 1.0);
  // What the texture is multiplied by: the copy's colour, lit where it is
  // lit, its glow keeping that much of the unlit colour. All but the light
  // is the same over a copy, so the product interpolates as the light does:
  // the pixels then read one input instead of three.
  vec3 light = aInstParams.y > 0.5 ? mix(SurfaceLight(vNormal, world.xyz), vec3(1.0), aInstParams.w) : vec3(1.0);
  vShade = aInstColor.rgb * light;
  vAlpha = aInstColor.a;
  // The fog's share before squaring: along the view, so exact between
  // corners (long road quads fog right), clamped per pixel.
  vFog = uFog.y > 0.0 ? (dot(world.xyz - uCameraPos, uViewForward) - uFog.x) * uFog.y : 0.0;
  vUv = aInstUv.xy + aUv * aInstUv.zw;
  vShapeUv = aUv;
  vParams = aInstParams;
}
)";

const char* kPointVertex = R"(
in vec3 aPos;
in vec4 aColor;
in float aSize;
uniform mat4 uViewProj;
uniform float uPointScale;
out vec4 vColor;
void main() {
  vec4 clip = uViewProj * vec4(aPos, 1.0);
  gl_Position = clip;
  gl_PointSize = max(1.0, aSize * uPointScale / max(clip.w, 0.001));
  vColor = aColor;
}
)";

const char* kPointFragment = R"(
in vec4 vColor;
uniform vec4 uTint;
out vec4 fragColor;
void main() {
  vec2 d = gl_PointCoord - vec2(0.5);
  if (dot(d, d) > 0.25) discard;
  fragColor = vec4(mix(clamp(vColor.rgb, 0.0, 1.0), uTint.rgb, uTint.a), vColor.a);
}
)";

constexpr int kWorldTextRasterSize = 64;
// Copies whose bounding sphere is less than this many pixels across its radius
// draw the low-detail mesh: its corners are then under a pixel from the full one's.
constexpr float kLowDetailPixels = 28;
// Opaque parts whose bounding sphere is bigger (world units) are drawn after
// the rest, and the rest near to far: pixels hidden behind what is already
// drawn then fail the depth test before they are shaded.
constexpr float kBackdropRadius = 50;
constexpr float kMaxOutline = 16;  // pixels; the text cache grows no label further
// Our meshes wind counter-clockwise about their outward normals; the camera's
// mirrored x turns that clockwise on screen.
constexpr GLenum kFrontFace = GL_CW;
constexpr GLenum kMirroredFrontFace = GL_CCW;

void* GetProc(const char* name) { return SDL_GL_GetProcAddress(name); }

bool Visible(const Component& c) { return c.enabled(); }

bool Mirrored(const glm::mat4& model) { return glm::determinant(glm::mat3(model)) < 0; }

uint32_t PackedRgb(glm::vec4 c) {
  const auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// Tiled textures read their mipmaps (one level per pixel: cheap on a software
// rasteriser), unless they have none.
unsigned MakeSampler(GLint wrap, bool mips) {
  unsigned s = 0;
  gl::GenSamplers(1, &s);
  gl::SamplerParameteri(s, GL_TEXTURE_MIN_FILTER, mips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
  gl::SamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::SamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
  gl::SamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
  return s;
}

}  // namespace

Renderer::~Renderer() {
  for (auto& [radius, t] : corners_) TextureCache::Free(t);
  if (particleVao_ && gl::DeleteVertexArrays) {
    gl::DeleteVertexArrays(1, &particleVao_);
    gl::DeleteBuffers(1, &particleVbo_);
    gl::DeleteBuffers(1, &instanceVbo_);
    gl::DeleteSamplers(1, &repeatSampler_);
    gl::DeleteSamplers(1, &clampSampler_);
    gl::DeleteSamplers(1, &repeatPlainSampler_);
  }
}

bool Renderer::Init(const Options& options, std::string& error) {
  std::string missing;
  if (!gl::Load(&GetProc, &missing)) {
    error = "the OpenGL driver lacks " + missing;
    return false;
  }
  gles_ = options.gles;
  const auto* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
  const auto* device = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
  Log::Info(std::string("Renderer: ") + (version ? version : "?") + " on " + (device ? device : "?"));
  const std::string vertex = std::string(Lighting::VertexLighting()) + kSurfaceVertex;
  for (int i = 0; i < kSurfaceCount; ++i) {
    const std::string fragment = std::string(i & kShiny ? "#define SHINE\n" : "") +
                                 (i & kSolid ? "#define SOLID\n" : "") +
                                 (i & kTinted ? "#define TINT\n" : "") + Lighting::SurfaceFragment();
    if (!surfaces_[i].Build(vertex.c_str(), fragment.c_str(), gles_, error)) return false;
  }
  const ShaderProgram* surfaces[kSurfaceCount];
  for (int i = 0; i < kSurfaceCount; ++i) surfaces[i] = &surfaces_[i];
  if (!lighting_.Init(surfaces, gles_, error)) return false;
  if (!points_.Build(kPointVertex, kPointFragment, gles_, error)) return false;
  const auto uniforms = [](const ShaderProgram& s) {
    return SurfaceUniforms{s.Uniform("uViewProj"), s.Uniform("uOutline"), s.Uniform("uViewport"),
                           s.Uniform("uTex")};
  };
  for (int i = 0; i < kSurfaceCount; ++i) su_[i] = uniforms(surfaces_[i]);
  pointViewProj_ = points_.Uniform("uViewProj");
  pointScale_ = points_.Uniform("uPointScale");
  pointTint_ = points_.Uniform("uTint");

  // Every mesh reads its copies' matrices, colours and switches from one
  // buffer; each batch points the per-instance slots at its own range.
  gl::GenBuffers(1, &instanceVbo_);
  for (int i = 0; i < 2 * kPrimitiveMeshCount; ++i) {
    const auto mesh = PrimitiveMesh(i % kPrimitiveMeshCount);
    const bool low = i >= kPrimitiveMeshCount;
    if (low && !MeshData::HasLowDetail(mesh)) continue;
    if (low) lowDetail_[int(mesh)] = true;
    const MeshData data = MeshData::Build(mesh, low);
    for (const auto& v : data.vertices) meshRadius_[i] = std::max(meshRadius_[i], glm::length(v.position));
    meshes_[i].Upload(data);
    gl::BindVertexArray(meshes_[i].Vao());
    for (unsigned slot = ShaderProgram::kModel; slot <= ShaderProgram::kInstanceParams; ++slot) {
      gl::EnableVertexAttribArray(slot);
      gl::VertexAttribDivisor(slot, 1);
    }
  }
  repeatSampler_ = MakeSampler(GL_REPEAT, true);
  repeatPlainSampler_ = MakeSampler(GL_REPEAT, false);
  clampSampler_ = MakeSampler(GL_CLAMP_TO_EDGE, false);

  gl::GenVertexArrays(1, &particleVao_);
  gl::GenBuffers(1, &particleVbo_);
  gl::BindVertexArray(particleVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  gl::EnableVertexAttribArray(ShaderProgram::kPosition);
  gl::VertexAttribPointer(ShaderProgram::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
  gl::EnableVertexAttribArray(ShaderProgram::kColor);
  gl::VertexAttribPointer(ShaderProgram::kColor, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
  gl::EnableVertexAttribArray(ShaderProgram::kSize);
  gl::VertexAttribPointer(ShaderProgram::kSize, 1, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex),
                          reinterpret_cast<void*>(offsetof(ParticleVertex, size)));
  gl::BindVertexArray(0);

  textures_ = std::make_unique<TextureCache>(options.contentRoot);
  (void)textures_->White();
  std::string fontError;
  haveFont_ = text_.Open(options.font, fontError);
  if (!haveFont_) Log::Error("Text labels are not drawn: " + fontError);
  std::string iconError;
  haveIcons_ = icons_.Open(options.iconFont, iconError);
  if (!haveIcons_) Log::Info("UI icons are written as words: " + iconError);

  opaque_.reserve(1024);
  blended_.reserve(512);
  instances_.reserve(2048);
  opaqueBatches_.reserve(256);
  outlineBatches_.reserve(64);
  outlineWidths_.reserve(64);
  blendedBatches_.reserve(256);
  batchBounds_.reserve(256);
  itemBatch_.reserve(512);
  uiBatches_.reserve(256);
  uiQuads_.reserve(256);
  outlines_.reserve(64);
  outlined_.reserve(64);
  effects_.reserve(64);
  drawables_.reserve(1024);
  particleVerts_.reserve(1024);
  roles_.reserve(128);
  ready_ = true;
  return true;
}

Renderer::Role Renderer::RoleOf(const Component& c) {
  // One virtual call and a lookup per component; the casts run once per class.
  const char* type = c.TypeName();
  if (auto it = roles_.find(type); it != roles_.end()) return it->second;
  Role role = Role::Other;
  if (dynamic_cast<const Canvas*>(&c) || dynamic_cast<const RectTransform*>(&c))
    role = Role::Ui;
  else if (dynamic_cast<const MeshRenderer*>(&c))
    role = Role::Mesh;
  else if (dynamic_cast<const SpriteRenderer*>(&c))
    role = Role::Sprite;
  else if (dynamic_cast<const Text*>(&c))
    role = Role::Text;
  else if (dynamic_cast<const Outline*>(&c))
    role = Role::Outline;
  else if (dynamic_cast<const ParticleEffect*>(&c))
    role = Role::Particles;
  else if (dynamic_cast<const Light*>(&c))
    role = Role::Light;
  roles_.emplace(type, role);
  return role;
}

bool Renderer::InView(const glm::mat4& model, float radius) const {
  const glm::vec3 centre(model[3]);
  const float scale = std::max(
      {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
  const float r = radius * scale;
  // Past the fog's end everything is horizon colour already.
  if (glm::dot(centre - cameraPosition_, cameraForward_) - r > drawDistance_) return false;
  for (const glm::vec4& p : frustum_)
    if (glm::dot(glm::vec3(p), centre) + p.w < -r) return false;
  return true;
}

int Renderer::DetailMesh(int mesh, const glm::mat4& model) const {
  if (!lowDetail_[mesh]) return mesh;
  const float scale = std::max(
      {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
  const float depth = perspective_ ? glm::dot(glm::vec3(model[3]) - cameraPosition_, cameraForward_) : 1.0f;
  if (depth <= 0) return mesh;
  return meshRadius_[mesh] * scale * pixelsPerUnit_ < kLowDetailPixels * depth ? kPrimitiveMeshCount + mesh
                                                                               : mesh;
}

const Renderer::MaterialTexture& Renderer::MaterialTextureOf(const Material& m) {
  // Resolved once per material; looked up again only when its texture name changes.
  MaterialTexture& t = materialTextures_[&m];
  if (!t.tex.id || t.name != m.mainTexture) {
    t.name = m.mainTexture;
    t.tex = textures_->Get(m.mainTexture);
  }
  return t;
}

void Renderer::AddMesh(const MeshRenderer& mr, const glm::mat4& model) {
  int mesh = std::clamp(int(mr.mesh), 0, kPrimitiveMeshCount - 1);
  if (!InView(model, meshRadius_[mesh])) return;
  mesh = DetailMesh(mesh, model);
  const bool mirrored = Mirrored(model);
  // A second material paints a mesh's second part (a cube's top); one
  // material paints it all.
  if (mr.materials.size() >= 2 && meshes_[mesh].HasSecondPart()) {
    AddMeshPart(mr, mesh, model, mirrored, 0, 0);
    AddMeshPart(mr, mesh, model, mirrored, 1, 1);
  } else {
    AddMeshPart(mr, mesh, model, mirrored, 0, -1);
  }
}

void Renderer::AddMeshPart(const MeshRenderer& mr, int mesh, const glm::mat4& model, bool mirrored,
                           size_t slot, int part) {
  const Material* m = mr.GetMaterial(slot);
  Item it;
  it.kind = Kind::Mesh;
  it.inst.model = model;
  it.inst.params.y = 1;  // lit, when the scene has a light
  it.mesh = mesh;
  it.part = part;
  it.mirrored = mirrored;
  it.inst.color = m ? m->color : glm::vec4(1);
  const MaterialTexture* t = m ? &MaterialTextureOf(*m) : nullptr;
  if (t) {
    it.texture = t->tex.id;
    it.mips = t->tex.mipmaps;
    it.inst.uvRect = glm::vec4(m->mainTextureOffset, m->mainTextureScale);
    it.inst.params.z = m->GetFloat("_Shine");
    it.inst.params.w = m->GetFloat("_Glow");
  } else {
    it.texture = textures_->White().id;
  }
  const glm::vec3 pos(model[3]);
  it.depth = glm::dot(pos - cameraPosition_, cameraForward_);
  const float scale = std::max(
      {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
  it.backdrop = meshRadius_[mesh] * scale > kBackdropRadius;
  if (t && it.backdrop && it.mips) it.plainRows = PlainRows(it, t->tex);
  (it.inst.color.a < 0.999f ? blended_ : opaque_).push_back(it);
}

int Renderer::PlainRows(const Item& it, const TextureCache::Texture& tex) const {
  // Where on a flat backdrop (a cube's top, a plane: v along local z) a
  // pixel first spans half a texel, the level choice still reads the full
  // size: up to there the picture is the same without mips. Seen without
  // roll, a screen row lies at one depth on it, so the cut is a row.
  const bool cube = it.mesh == int(PrimitiveMesh::Cube), plane = it.mesh == int(PrimitiveMesh::Plane);
  if (!perspective_ || !(cube || plane) || it.part >= 0) return 0;
  const glm::mat4& model = it.inst.model;
  const glm::vec3 axisZ(model[2]);
  const float half = cube ? 0.5f : 5.0f, top = cube ? 0.5f : 0.0f;
  const float lenX = glm::length(glm::vec3(model[0])), lenY = glm::length(glm::vec3(model[1])),
              lenZ = glm::length(axisZ);
  const float along = glm::dot(cameraForward_, axisZ / lenZ);
  if (std::abs(along) < 0.5f || lenZ < lenX) return 0;  // not looking along its length
  const glm::vec3 local = glm::inverse(model) * glm::vec4(cameraPosition_, 1);
  const float height = std::abs(local.y - top) * lenY;
  const float side = (std::abs(local.x) + half) * lenX;  // to its farther side edge
  const glm::vec4 uv = it.inst.uvRect;
  const float texelZ = 2 * half * lenZ / std::max(std::abs(uv.w) * float(tex.height), 1.0f);
  const float texelX = 2 * half * lenX / std::max(std::abs(uv.z) * float(tex.width), 1.0f);
  // A pixel at distance d spans d / pixelsPerUnit_ units facing it, and
  // d^2 / (pixelsPerUnit_ * height) along a surface seen from that height.
  const float grow = std::sqrt(2.0f) * pixelsPerUnit_;
  const float reach = std::min(texelZ * height * grow, texelX * texelX * grow * grow);
  const float ahead = 0.85f * std::sqrt(std::max(reach - side * side - height * height, 0.0f));
  if (ahead <= 0) return 0;
  const float sign = along > 0 ? 1.0f : -1.0f;
  const auto row = [&](float distance) {
    const glm::vec4 clip = viewProj_ * model * glm::vec4(local.x, top, local.z + sign * distance / lenZ, 1);
    return clip.w > 1e-4f ? (clip.y / clip.w * 0.5f + 0.5f) * viewport_.y : -1.0f;
  };
  const float cut = row(ahead), nearer = row(ahead * 0.5f);
  // Only the usual view: the near part at the bottom, the cut on the screen.
  if (cut <= 1 || nearer < 0 || nearer >= cut || cut >= viewport_.y) return 0;
  return int(cut);
}

void Renderer::AddSprite(const SpriteRenderer& sr) {
  const TextureCache::Texture& tex = textures_->Get(sr.sprite);
  const glm::vec2 size =
      tex.fromFile ? glm::vec2(tex.width, tex.height) / kSpritePixelsPerUnit : glm::vec2(1);
  const Transform& t = sr.transform();
  const glm::mat4 rotation = sr.faceCamera ? cameraRotation_ : glm::mat4_cast(t.Rotation());
  Item it;
  it.kind = Kind::Sprite;
  it.inst.model = glm::translate(glm::mat4(1), t.Position()) * rotation *
                  glm::scale(glm::mat4(1), t.LossyScale() * glm::vec3(size, 1));
  if (!InView(it.inst.model, meshRadius_[int(PrimitiveMesh::Quad)])) return;
  it.inst.color = sr.color;
  it.texture = tex.id;
  if (const Material* m = sr.material.get()) {
    it.inst.color *= m->color;
    it.inst.params.x = m->GetFloat("_Arc1", 360);
  }
  it.mesh = int(PrimitiveMesh::Quad);
  it.mirrored = Mirrored(it.inst.model);
  it.depth = glm::dot(t.Position() - cameraPosition_, cameraForward_);
  blended_.push_back(it);
}

void Renderer::AddWorldText(const Text& text) {
  if (!haveFont_ || text.text.empty()) return;
  const uint64_t frame = engine_.GetTime().frameCount;
  const int outline = int(std::lround(std::clamp(text.outline, 0.0f, kMaxOutline)));
  const TextCache::Entry* e = text_.Get(text.text, kWorldTextRasterSize, int(text.alignment), frame, outline,
                                        PackedRgb(text.outlineColor));
  if (!e) return;
  const Transform& t = text.transform();
  // A line's height follows the glyphs; the rim adds its pixels at the same scale.
  const float unit = text.fontSize * kWorldTextUnitsPerFontSize / kWorldTextRasterSize;
  const float height = float(e->texture.height) * unit;
  const float width = float(e->texture.width) * unit;
  const glm::mat4 rotation = text.faceCamera ? cameraRotation_ : glm::mat4_cast(t.Rotation());
  Item it;
  it.kind = Kind::Text;
  it.inst.model = glm::translate(glm::mat4(1), t.Position()) * rotation *
                  glm::scale(glm::mat4(1), t.LossyScale() * glm::vec3(width, height, 1));
  if (!InView(it.inst.model, meshRadius_[int(PrimitiveMesh::Quad)])) return;
  it.inst.color = text.color;
  it.inst.color.a *= HudClearance(it.inst.model);
  if (it.inst.color.a <= 0) return;
  it.texture = e->texture.id;
  it.mesh = int(PrimitiveMesh::Quad);
  it.mirrored = Mirrored(it.inst.model);
  it.depth = glm::dot(t.Position() - cameraPosition_, cameraForward_);
  blended_.push_back(it);
}

float Renderer::HudClearance(const glm::mat4& model) {
  UiSystem* ui = UiSystem::Current();
  if (!ui || ui->HudAreas().empty() || !camera_) return 1;
  const uint64_t frame = engine_.GetTime().frameCount;
  if (hudFrame_ != frame) {
    hudFrame_ = frame;
    hudRects_.clear();
    hudMargin_ = 0;
    hudViewProj_ = camera_->ProjectionMatrix() * camera_->ViewMatrix();
    for (const HudArea* area : ui->HudAreas()) {
      area->AppendRects(hudRects_);
      hudMargin_ = std::max(hudMargin_, area->MarginPixels());
    }
  }
  if (hudRects_.empty()) return 1;
  // The label's quad on screen, in window pixels.
  const glm::mat4 m = hudViewProj_ * model;
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (int i = 0; i < 4; ++i) {
    const glm::vec4 clip = m * glm::vec4(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, 0, 1);
    if (clip.w <= 1e-6f) return 1;
    const glm::vec2 px = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * viewport_;
    lo = glm::min(lo, px);
    hi = glm::max(hi, px);
  }
  return HudArea::Clearance(Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, hudRects_, hudMargin_);
}

void Renderer::Collect(GameObject& go, bool underCanvas) {
  if (!go.ActiveSelf() || go.DestroyPending()) return;
  // Text under a canvas or on a UI rectangle belongs to the overlay; elsewhere it is world text.
  bool isUi = underCanvas;
  bool canvas = false;
  Component* text = nullptr;
  for (const auto& c : go.Components()) {
    Component* comp = c.get();
    const Role role = RoleOf(*comp);
    if (role == Role::Ui) {
      isUi = true;
      if (!comp->DestroyPending() && dynamic_cast<const Canvas*>(comp)) canvas = true;
    }
    if (!Visible(*comp)) continue;
    if (role == Role::Text)
      text = comp;
    else if (role == Role::Mesh || role == Role::Sprite || role == Role::Outline || role == Role::Particles)
      drawables_.push_back({comp, role});
  }
  if (text && !isUi) drawables_.push_back({text, Role::Text});
  const bool childrenUnderCanvas = underCanvas || canvas;
  for (GameObject* ch : go.Children()) Collect(*ch, childrenUnderCanvas);
}

void Renderer::AddDrawables() {
  // The walk only when the scene's shape changed (objects, activation,
  // components switched): what it finds holds until then.
  if (drawablesVersion_ != engine_.HierarchyVersion()) {
    drawablesVersion_ = engine_.HierarchyVersion();
    drawables_.clear();
    for (GameObject* root : engine_.Roots()) Collect(*root, false);
  }
  for (const Drawable& d : drawables_) {
    switch (d.role) {
      case Role::Mesh:
        AddMesh(*static_cast<MeshRenderer*>(d.c), static_cast<MeshRenderer*>(d.c)->MeshMatrix());
        break;
      case Role::Sprite:
        AddSprite(*static_cast<SpriteRenderer*>(d.c));
        break;
      case Role::Text:
        AddWorldText(*static_cast<Text*>(d.c));
        break;
      case Role::Outline:
        if (auto* o = static_cast<Outline*>(d.c); o->width > 0) outlines_.push_back(o);
        break;
      case Role::Particles:
        effects_.push_back(static_cast<ParticleEffect*>(d.c));
        break;
      default:
        break;
    }
  }
}

// A new batch of the item's draw state (instances counted in by the caller).
Renderer::Batch Renderer::BatchOf(const Item& it, bool tile, bool shine, bool solid) {
  Batch b;
  b.mesh = it.mesh;
  b.part = it.part;
  b.texture = it.texture;
  b.tile = tile;
  b.mips = it.mips;
  b.plainRows = it.plainRows;
  b.cull = tile;
  b.mirrored = it.mirrored;
  b.shine = shine;
  b.solid = solid;
  return b;
}

void Renderer::AppendBatches(const std::vector<Item>& items, std::vector<Batch>& out) {
  for (const Item& it : items) {
    const bool tile = it.kind == Kind::Mesh;
    const bool shine = Shiny(it);
    Batch* last = out.empty() ? nullptr : &out.back();
    if (!last || last->mesh != it.mesh || last->part != it.part || last->texture != it.texture ||
        last->tile != tile || last->mirrored != it.mirrored || last->shine != shine ||
        last->plainRows != it.plainRows || last->first + last->count != int(instances_.size())) {
      out.push_back(BatchOf(it, tile, shine, true));
      out.back().first = int(instances_.size());
      last = &out.back();
    }
    instances_.push_back(it.inst);
    ++last->count;
  }
}

glm::vec4 Renderer::ScreenBounds(const Item& it, const glm::mat4& viewProj) const {
  // The corners of a box about the bounding sphere, projected: a rectangle
  // (normalised device units) that holds every pixel the part can touch.
  const float r = meshRadius_[it.mesh];
  const glm::mat4 m = viewProj * it.inst.model;
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (int i = 0; i < 8; ++i) {
    const glm::vec4 clip = m * glm::vec4(i & 1 ? r : -r, i & 2 ? r : -r, i & 4 ? r : -r, 1);
    if (clip.w <= 1e-6f) return {-1e30f, -1e30f, 1e30f, 1e30f};  // reaches behind the eye
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    lo = glm::min(lo, ndc);
    hi = glm::max(hi, ndc);
  }
  const glm::vec2 margin = 4.0f / viewport_;  // two pixels of rounding either way
  return {lo - margin, hi + margin};
}

void Renderer::AppendOrderedBatches(const std::vector<Item>& items, const glm::mat4& viewProj,
                                    std::vector<Batch>& out) {
  // In the given order, but a part may join an earlier batch like it when
  // nothing drawn in between covers any of its pixels: blending order only
  // matters where pictures overlap.
  const auto overlaps = [](const glm::vec4& a, const glm::vec4& b) {
    return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
  };
  const size_t firstBatch = out.size();
  batchBounds_.clear();
  itemBatch_.clear();
  for (const Item& it : items) {
    const glm::vec4 bounds = ScreenBounds(it, viewProj);
    const bool tile = it.kind == Kind::Mesh;
    const bool shine = Shiny(it);
    int target = -1;
    for (size_t j = out.size(); j-- > firstBatch;) {
      const Batch& b = out[j];
      if (b.mesh == it.mesh && b.part == it.part && b.texture == it.texture && b.tile == tile &&
          b.mirrored == it.mirrored && b.shine == shine) {
        target = int(j);
        break;
      }
      if (overlaps(bounds, batchBounds_[j - firstBatch])) break;
    }
    if (target < 0) {
      out.push_back(BatchOf(it, tile, shine, false));
      batchBounds_.push_back(bounds);
      target = int(out.size() - 1);
    } else {
      glm::vec4& u = batchBounds_[size_t(target) - firstBatch];
      u = {glm::min(glm::vec2(u), glm::vec2(bounds)),
           glm::max(glm::vec2(u.z, u.w), glm::vec2(bounds.z, bounds.w))};
    }
    ++out[size_t(target)].count;
    itemBatch_.push_back(target);
  }
  // Each batch's instances side by side, in the order its parts came.
  int next = int(instances_.size());
  for (size_t j = firstBatch; j < out.size(); ++j) {
    out[j].first = next;
    next += out[j].count;
    out[j].count = 0;
  }
  instances_.resize(size_t(next));
  for (size_t i = 0; i < items.size(); ++i) {
    Batch& b = out[size_t(itemBatch_[i])];
    instances_[size_t(b.first + b.count++)] = items[i].inst;
  }
}

void Renderer::BuildOutlines() {
  // A grown copy of each outlined mesh, in the outline's colour, unlit.
  for (const Outline* o : outlines_) {
    outlined_.clear();
    o->gameObject()->GetComponentsInChildren<MeshRenderer>(outlined_);
    const size_t firstBatch = outlineBatches_.size();
    for (MeshRenderer* mr : outlined_) {
      if (!mr->enabled()) continue;
      Instance inst;
      inst.model = mr->MeshMatrix();
      inst.color = o->color;
      const int mesh = DetailMesh(std::clamp(int(mr->mesh), 0, kPrimitiveMeshCount - 1), inst.model);
      const bool mirrored = Mirrored(inst.model);
      Batch* last = outlineBatches_.size() > firstBatch ? &outlineBatches_.back() : nullptr;
      if (!last || last->mesh != mesh || last->mirrored != mirrored ||
          last->first + last->count != int(instances_.size())) {
        Batch b;
        b.first = int(instances_.size());
        b.mesh = mesh;
        b.texture = textures_->White().id;
        b.mirrored = mirrored;
        b.solid = true;
        outlineBatches_.push_back(b);
        outlineWidths_.push_back(o->width);
        last = &outlineBatches_.back();
      }
      instances_.push_back(inst);
      ++last->count;
    }
  }
}

void Renderer::UseSurface(bool shine, bool solid) {
  const ShaderProgram& p = surfaces_[SurfaceIndex(shine, solid, tinted_)];
  if (state_.program == p.Id()) return;
  p.Use();
  state_.program = p.Id();
}

void Renderer::SetViewProj(const glm::mat4& viewProj) {
  for (int i = kSurfaceCount; i-- > 0;) {
    surfaces_[i].Use();
    gl::UniformMatrix4fv(su_[i].viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  }
  state_.program = surfaces_[kPlain].Id();
}

void Renderer::UploadInstances() {
  if (instances_.empty()) return;
  StreamInto(instanceVbo_, instanceCapacity_, instances_, GL_STREAM_DRAW);
  state_.instanceOffset = -1;
}

void Renderer::DrawBatches(std::span<const Batch> batches) {
  for (const Batch& b : batches) {
    UseSurface(b.shine, b.solid);
    const GpuMesh& mesh = meshes_[b.mesh];
    if (state_.vao != mesh.Vao()) {
      gl::BindVertexArray(mesh.Vao());
      state_.vao = mesh.Vao();
      state_.instanceOffset = -1;
    }
    if (state_.instanceOffset != b.first) {
      // No base instance in GL ES 3.0: the slots point at the batch's range instead.
      gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
      const uintptr_t base = uintptr_t(b.first) * sizeof(Instance);
      for (unsigned col = 0; col < 4; ++col)
        gl::VertexAttribPointer(
            ShaderProgram::kModel + col, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<void*>(base + offsetof(Instance, model) + col * sizeof(glm::vec4)));
      gl::VertexAttribPointer(ShaderProgram::kInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, color)));
      gl::VertexAttribPointer(ShaderProgram::kInstanceUv, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, uvRect)));
      gl::VertexAttribPointer(ShaderProgram::kInstanceParams, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, params)));
      state_.instanceOffset = b.first;
    }
    if (state_.texture != b.texture) {
      gl::BindTexture(GL_TEXTURE_2D, b.texture);
      state_.texture = b.texture;
    }
    const unsigned sampler = b.tile ? (b.mips ? repeatSampler_ : repeatPlainSampler_) : clampSampler_;
    if (state_.sampler != sampler) {
      gl::BindSampler(0, sampler);
      state_.sampler = sampler;
    }
    const int cull = b.cull ? 1 : 0;
    if (state_.cull != cull) {
      if (b.cull)
        gl::Enable(GL_CULL_FACE);
      else
        gl::Disable(GL_CULL_FACE);
      state_.cull = cull;
    }
    const int front = int(b.mirrored ? kMirroredFrontFace : kFrontFace);
    if (state_.frontFace != front) {
      gl::FrontFace(GLenum(front));
      state_.frontFace = front;
    }
    if (b.plainRows > 0) {
      // The rows up to the cut without the level choice, the rest with it (see PlainRows).
      gl::Enable(GL_SCISSOR_TEST);
      gl::BindSampler(0, repeatPlainSampler_);
      gl::Scissor(0, 0, GLsizei(viewport_.x), b.plainRows);
      mesh.DrawInstanced(b.part, b.count);
      gl::BindSampler(0, sampler);
      gl::Scissor(0, b.plainRows, GLsizei(viewport_.x), GLsizei(viewport_.y) - b.plainRows);
      mesh.DrawInstanced(b.part, b.count);
      gl::Disable(GL_SCISSOR_TEST);
    } else {
      mesh.DrawInstanced(b.part, b.count);
    }
  }
}

void Renderer::DrawParticles(const glm::mat4& viewProj, const glm::mat4& proj) {
  particleVerts_.clear();
  for (const ParticleEffect* e : effects_)
    for (size_t i = 0; i < e->SlotCount(); ++i)
      if (e->Alive(i)) particleVerts_.push_back({e->Position(i), e->Color(i), e->startSize});
  if (particleVerts_.empty()) return;
  points_.Use();
  gl::UniformMatrix4fv(pointViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
  gl::Uniform1f(pointScale_, viewport_.y * proj[1][1] * 0.5f);
  gl::Uniform4f(pointTint_, worldTint_.r, worldTint_.g, worldTint_.b, worldTint_.a);
  if (!gles_) gl::Enable(GL_PROGRAM_POINT_SIZE);  // always on in GL ES
  gl::BindVertexArray(particleVao_);
  state_.vao = particleVao_;
  StreamInto(particleVbo_, particleCapacity_, particleVerts_, GL_DYNAMIC_DRAW);
  gl::DrawArrays(GL_POINTS, 0, GLsizei(particleVerts_.size()));
  surfaces_[kPlain].Use();
  state_.program = surfaces_[kPlain].Id();
}

void Renderer::DrawFrame() {
  if (!ready_) return;
  viewport_ = glm::max(engine_.GetInput().screenSize, glm::vec2(1));
  gl::Viewport(0, 0, GLsizei(viewport_.x), GLsizei(viewport_.y));
  gl::DepthMask(GL_TRUE);
  // The tagged camera without Camera::Main's list of every tagged object (a per-frame allocation).
  camera_ = nullptr;
  if (GameObject* tagged = engine_.FindWithTag("MainCamera")) camera_ = tagged->GetComponent<Camera>();
  if (!camera_ || !camera_->IsActiveAndEnabled()) camera_ = Camera::Main();
  if (!camera_ && warnedScene_ != engine_.ActiveSceneName()) {
    // Once per scene, so a designer knows why the world is black.
    warnedScene_ = engine_.ActiveSceneName();
    Log::Info("Scene \"" + warnedScene_ + "\" has no camera: only the UI is drawn");
  }

  const bool sceneLoaded = warmedScene_ != engine_.ActiveSceneName();
  if (sceneLoaded) {
    warmedScene_ = engine_.ActiveSceneName();
    if (haveFont_) WarmLabels();
  }

  opaque_.clear();
  blended_.clear();
  outlines_.clear();
  effects_.clear();
  instances_.clear();
  opaqueBatches_.clear();
  outlineBatches_.clear();
  outlineWidths_.clear();
  blendedBatches_.clear();
  uiBatches_.clear();
  light_ = nullptr;
  drawDistance_ = std::numeric_limits<float>::max();
  glm::mat4 proj(1), viewProj(1);
  bool lit = false;
  if (camera_) {
    const Transform& ct = camera_->transform();
    cameraPosition_ = ct.Position();
    cameraForward_ = ct.Forward();
    cameraRotation_ = glm::mat4_cast(ct.Rotation());
    proj = camera_->ProjectionMatrix();
    if (camera_->fogEnd > camera_->fogStart) drawDistance_ = camera_->fogEnd;
    perspective_ = proj[2][3] != 0;
    const float nearClip = camera_->nearClip, farClip = std::min(camera_->farClip, drawDistance_);
    if (perspective_ && farClip < camera_->farClip && farClip > nearClip) {
      // The far plane at the fog's end: fog and far plane both go by depth
      // along the view, so the pixels cut off were horizon colour, as the
      // clear is; the road and ground's fogged strip by the horizon then
      // costs nothing.
      proj[2][2] = -(farClip + nearClip) / (farClip - nearClip);
      proj[3][2] = -2 * farClip * nearClip / (farClip - nearClip);
    }
    pixelsPerUnit_ = proj[1][1] * viewport_.y * 0.5f;
    viewProj = proj * camera_->ViewMatrix();
    viewProj_ = viewProj;
    // The view volume's planes (inside: dot(plane.xyz, p) + plane.w >= 0), unit normals.
    const glm::mat4 t = glm::transpose(viewProj);
    for (int i = 0; i < 6; ++i) {
      const glm::vec4 p = t[3] + (i % 2 ? -1.0f : 1.0f) * t[i / 2];
      frustum_[i] = p / std::max(glm::length(glm::vec3(p)), 1e-12f);
    }
    AddDrawables();
    light_ = static_cast<const Light*>(engine_.FirstListed(Light::kTypeName));
    lit = light_ != nullptr;

    if (!lit)
      for (Item& it : opaque_) it.inst.params.y = 0;
    // Opaque parts by program, mesh, part, texture and winding, so copies share a draw;
    // backdrops last, and the copies of a draw near to far (see kBackdropRadius).
    std::stable_sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
      if (a.backdrop != b.backdrop) return b.backdrop;
      if (Shiny(a) != Shiny(b)) return Shiny(b);
      if (a.mesh != b.mesh) return a.mesh < b.mesh;
      if (a.part != b.part) return a.part < b.part;
      if (a.texture != b.texture) return a.texture < b.texture;
      if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
      return a.depth < b.depth;
    });
    AppendBatches(opaque_, opaqueBatches_);
    BuildOutlines();
    // See-through things last, far to near, without writing depth.
    std::sort(blended_.begin(), blended_.end(),
              [](const Item& a, const Item& b) { return a.depth > b.depth; });
    if (!lit)
      for (Item& it : blended_) it.inst.params.y = 0;
    AppendOrderedBatches(blended_, viewProj, blendedBatches_);
  }
  CollectUi();
  const glm::vec3 bg =
      camera_ ? glm::mix(Lighting::ClearColor(*camera_), glm::vec3(worldTint_), worldTint_.a) : glm::vec3(0);
  gl::ClearColor(bg.r, bg.g, bg.b, 1);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  UploadInstances();
  gl::ActiveTexture(GL_TEXTURE0);
  for (int i = kSurfaceCount; i-- > 0;) {
    const SurfaceUniforms& u = su_[i];
    surfaces_[i].Use();
    gl::Uniform1i(u.tex, 0);
    gl::Uniform2f(u.viewport, viewport_.x, viewport_.y);
    gl::Uniform1f(u.outline, 0);
  }
  state_ = DrawState{};
  state_.program = surfaces_[kPlain].Id();
  gl::FrontFace(kFrontFace);
  state_.frontFace = int(kFrontFace);
  if (camera_) {
    SetViewProj(viewProj);
    lighting_.SetWorldTint(worldTint_);
    lighting_.ApplyScene(*camera_, lit ? light_ : nullptr);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Enable(GL_CULL_FACE);
    state_.cull = 1;
    gl::CullFace(GL_BACK);
    gl::Disable(GL_BLEND);
    tinted_ = worldTint_.a > 0;
    if (sceneLoaded && !tinted_) {
      // The driver builds its code for a program in a state at the first draw
      // in it, a frame's worth for the tinted programs. Built here, in the
      // load's frame, rather than when a panel first dims the world; the tint
      // is clear and the pixels are cleared again below.
      tinted_ = true;
      DrawBatches(opaqueBatches_);
      gl::Enable(GL_BLEND);
      gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      gl::DepthMask(GL_FALSE);
      DrawBatches(blendedBatches_);
      gl::DepthMask(GL_TRUE);
      gl::Disable(GL_BLEND);
      gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      tinted_ = false;
    }
    DrawBatches(opaqueBatches_);
    if (!outlineBatches_.empty()) {
      gl::CullFace(GL_FRONT);  // the back of a grown copy shows only as a rim
      // Outlines are flat colour: the plain solid program only.
      UseSurface(false, true);
      const int outline = su_[SurfaceIndex(false, true, tinted_)].outline;
      for (size_t i = 0; i < outlineBatches_.size(); ++i) {
        gl::Uniform1f(outline, outlineWidths_[i]);
        DrawBatches(std::span<const Batch>(&outlineBatches_[i], 1));
      }
      gl::Uniform1f(outline, 0);
      gl::CullFace(GL_BACK);
    }
    if (lighting_.HasSky()) {
      // Behind the opaque world: only pixels nothing covered are shaded.
      gl::Disable(GL_CULL_FACE);
      lighting_.DrawSky(viewProj);
      state_.cull = 0;
      state_.vao = 0;
      state_.program = surfaces_[kPlain].Id();
    }
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    DrawBatches(blendedBatches_);
    DrawParticles(viewProj, proj);
    gl::DepthMask(GL_TRUE);
  }
  DrawUi();
  gl::BindSampler(0, 0);
  gl::BindVertexArray(0);
  text_.Trim(engine_.GetTime().frameCount);
}

void Renderer::AddUiQuad(glm::vec4 rect, glm::vec4 color, unsigned texture, glm::vec4 uvRect, float arc) {
  Item q;
  q.kind = Kind::Sprite;  // clamped, both sides
  q.mesh = int(PrimitiveMesh::Quad);
  q.inst.model = glm::translate(glm::mat4(1), glm::vec3(rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f, 0)) *
                 glm::scale(glm::mat4(1), glm::vec3(rect.z, rect.w, 1));
  q.inst.color = color;
  q.inst.uvRect = uvRect;
  q.inst.params = glm::vec4(arc, 0, 0, 0);
  q.texture = texture;
  uiQuads_.push_back(q);
}

void Renderer::AddUiRounded(glm::vec4 rect, float radius, glm::vec4 color, glm::vec4 uvRect) {
  const int px = std::clamp(int(std::lround(radius)), 1, 128);
  TextureCache::Texture& corner = corners_[px];
  if (!corner.id) {
    const std::vector<uint8_t> pixels = RoundedRect::CornerPixels(px);
    corner = TextureCache::Upload(pixels.data(), 2 * px, 2 * px, 2 * px * 4);
  }
  (void)uvRect;  // plain images only: the whole rectangle is one colour
  for (const RoundedRect::Slice& s : RoundedRect::Slices(rect, float(px)))
    if (s.rect.z > 0 && s.rect.w > 0) AddUiQuad(s.rect, color, corner.id, s.uv, 360);
}

void Renderer::AddUiIcon(const Image& image, glm::vec4 rect, float canvasScale) {
  const IconFont::Icon* icon = IconFont::Find(image.sprite);
  if (!icon) {
    if (warnedIcons_.insert(image.sprite).second)
      Log::Error(image.gameObject()->Path() + ": Image.sprite \"" + image.sprite +
                 "\" names no icon; it is not drawn");
    return;
  }
  const float side = std::min(rect.z, rect.w);
  if (side <= 0) return;
  const glm::vec4 square(rect.x + (rect.z - side) * 0.5f, rect.y + (rect.w - side) * 0.5f, side, side);
  // Rasterised at the laid-out size: a press or a punch scales the quad, not the glyph.
  const auto* rt = image.gameObject()->GetComponent<RectTransform>();
  const glm::vec2 laid = rt ? rt->Size() * canvasScale : glm::vec2(side);
  const int px = std::max(1, int(std::lround(std::min(laid.x, laid.y))));
  const uint64_t frame = engine_.GetTime().frameCount;
  glm::vec4 quad = square;
  unsigned tex = 0;
  if (haveIcons_)
    if (const TextureCache::Texture* t = icons_.Get(*icon, px, frame)) tex = t->id;
  if (!tex) {
    // No icon font (or no such glyph in it): the icon's word, fitted to the square.
    const TextCache::Entry* e =
        haveFont_ ? text_.Get(icon->word, std::max(1, int(std::lround(float(px) * 0.5f))), 1, frame)
                  : nullptr;
    if (!e) return;
    glm::vec2 size = glm::vec2(e->texture.width, e->texture.height) * (side / float(px));
    if (size.x > side * 0.92f) size *= side * 0.92f / size.x;
    quad = {std::round(square.x + (side - size.x) * 0.5f), std::round(square.y + (side - size.y) * 0.5f),
            size};
    tex = e->texture.id;
  }
  if (image.shadow > 0) {
    glm::vec4 c = image.shadowColor;
    c.a *= image.DrawColor().a;
    AddUiQuad({quad.x, quad.y - image.shadow * canvasScale, quad.z, quad.w}, c, tex, {0, 0, 1, 1}, 360);
  }
  AddUiQuad(quad, image.DrawColor(), tex, {0, 0, 1, 1}, 360);
}

void Renderer::AddUiImage(const Image& image, glm::vec4 rect, float canvasScale) {
  if (image.sprite.starts_with(IconFont::kPrefix)) {
    AddUiIcon(image, rect, canvasScale);
    return;
  }
  const TextureCache::Texture& tex = textures_->Get(image.sprite);
  if (image.preserveAspect && tex.fromFile && tex.height > 0 && rect.w > 0) {
    const float aspect = float(tex.width) / float(tex.height);
    const glm::vec2 size =
        rect.z / rect.w > aspect ? glm::vec2(rect.w * aspect, rect.w) : glm::vec2(rect.z, rect.z / aspect);
    rect = glm::vec4(rect.x + (rect.z - size.x) * 0.5f, rect.y + (rect.w - size.y) * 0.5f, size);
  }
  const float fill = image.GetFillAmount();
  glm::vec4 uv(0, 0, 1, 1);
  float arc = 360;
  switch (image.fillMethod) {
    case Image::FillMethod::Horizontal:
      rect.z *= fill;
      uv.z = fill;
      break;
    case Image::FillMethod::Vertical:
      rect.w *= fill;
      uv.w = fill;
      break;
    case Image::FillMethod::Radial360:
      arc = fill * 360;
      break;
    case Image::FillMethod::None:
      break;
  }
  if (rect.z <= 0 || rect.w <= 0) return;
  const float radius = image.cornerRadius * canvasScale;
  const bool rounded = radius >= 1 && !tex.fromFile && image.fillMethod != Image::FillMethod::Radial360;
  if (image.shadow > 0) {
    const glm::vec4 below(rect.x, rect.y - image.shadow * canvasScale, rect.z, rect.w);
    glm::vec4 c = image.shadowColor;
    c.a *= image.DrawColor().a;
    if (rounded)
      AddUiRounded(below, radius, c, uv);
    else
      AddUiQuad(below, c, tex.id, uv, arc);
  }
  if (rounded)
    AddUiRounded(rect, radius, image.DrawColor(), uv);
  else
    AddUiQuad(rect, image.DrawColor(), tex.id, uv, arc);
}

void Renderer::AddUiText(const Text& text, glm::vec4 rect, float canvasScale, float ownScale, bool caret) {
  if (!haveFont_) return;
  // Rasterised at the canvas size only; a scale tween on the label stretches the quad
  // instead of making a texture per frame.
  const int px = std::max(1, int(std::lround(text.fontSize * canvasScale)));
  // An outlined label is one picture, its rim's pixels past the glyphs' on every side.
  const int outline =
      text.outline > 0 ? std::max(1, int(std::lround(std::min(text.outline * canvasScale, kMaxOutline)))) : 0;
  const TextCache::Entry* e =
      text.text.empty() ? nullptr
                        : text_.Get(text.text, px, int(text.alignment), engine_.GetTime().frameCount, outline,
                                    PackedRgb(text.outlineColor));
  const int rim = e ? e->rim : 0;
  const glm::vec2 size =
      e ? glm::vec2(e->texture.width - 2 * rim, e->texture.height - 2 * rim) * ownScale : glm::vec2(0);
  float x = rect.x + (rect.z - size.x) * 0.5f;
  if (text.alignment == Text::Alignment::Left) x = rect.x;
  if (text.alignment == Text::Alignment::Right) x = rect.x + rect.z - size.x;
  const float y = rect.y + (rect.w - size.y) * 0.5f;
  // Whole pixels keep unscaled glyphs sharp.
  x = std::round(x);
  const float grow = float(rim) * ownScale;
  const glm::vec4 quad(x - grow, std::round(y) - grow, size.x + 2 * grow, size.y + 2 * grow);
  if (e && text.shadow > 0) {
    const float d = std::max(1.0f, std::round(text.shadow * canvasScale));
    glm::vec4 c = text.shadowColor;
    c.a *= text.color.a;
    AddUiQuad({quad.x + d, quad.y - d, quad.z, quad.w}, c, e->texture.id, {0, 0, 1, 1}, 360);
  }
  if (e) AddUiQuad(quad, text.color, e->texture.id, {0, 0, 1, 1}, 360);
  if (!caret) return;
  // The edit caret after the last character, blinking twice a second.
  if (std::fmod(engine_.GetTime().unscaledTime, 1.0) >= 0.5) return;
  const float height = float(px) * ownScale * 1.1f;
  const float width = std::max(2.0f, std::round(float(px) * 0.08f));
  AddUiQuad({std::round(x + size.x + 1), std::round(rect.y + (rect.w - height) * 0.5f), width, height},
            text.color, textures_->White().id, {0, 0, 1, 1}, 360);
}

void Renderer::CollectUi() {
  uiQuads_.clear();
  uiProjection_ = glm::ortho(0.0f, viewport_.x, 0.0f, viewport_.y, -1.0f, 1.0f);
  UiSystem* ui = UiSystem::Current();
  if (!ui) return;
  const std::vector<GameObject*>& order = ui->DrawOrder();
  if (order.empty()) return;
  // The label of the field being typed into gets the caret.
  const Text* editing = nullptr;
  if (auto* field = dynamic_cast<InputField*>(ui->Selected()); field && field->IsFocused())
    editing = field->textComponent.get();
  for (GameObject* go : order) {
    const auto* rt = go->GetComponent<RectTransform>();
    if (!rt) continue;
    const Rect r = rt->ScreenRect();
    const glm::vec4 rect(r.x, r.y, r.width, r.height);
    // Pictures under labels on the same object, as a button with its caption.
    const Canvas* canvas = rt->GetCanvas();
    const float canvasScale = canvas ? canvas->ScaleFactor() : 1.0f;
    if (const auto* image = go->GetComponent<Image>(); image && image->enabled())
      AddUiImage(*image, rect, canvasScale);
    if (const auto* text = go->GetComponent<Text>(); text && text->enabled()) {
      // The rectangle's own scale (punches, bounces) as drawn against its laid-out size.
      const glm::vec2 own = rt->Size();
      const float ownScale = own.y > 0 ? r.height / (own.y * canvasScale) : 1.0f;
      AddUiText(*text, rect, canvasScale, ownScale, text == editing);
    }
  }
  FoldWorldTint();
  // Painted in order; quads that share a picture and nothing between them covers share a draw.
  AppendOrderedBatches(uiQuads_, uiProjection_, uiBatches_);
  icons_.Trim(engine_.GetTime().frameCount);
}

void Renderer::WarmLabels() {
  // In the load's frame, every label of the scene, shown or not: hinting a
  // label's glyphs costs about a millisecond, too much for the frame a panel
  // opens in. The labels' own pictures are still made when first drawn.
  engine_.ForEachObject([&](GameObject& go) {
    const auto* text = go.GetComponent<Text>();
    if (!text || text->text.empty()) return;
    if (go.GetComponent<RectTransform>()) {
      const Canvas* canvas = go.GetComponentInParent<Canvas>();
      text_.Warm(text->text, int(std::lround(text->fontSize * (canvas ? canvas->ScaleFactor() : 1.0f))));
    } else {
      text_.Warm(text->text, kWorldTextRasterSize);
    }
  });
}

void Renderer::FoldWorldTint() {
  // A see-through plain quad over the whole window under the rest of the UI
  // (a modal panel's dimming) costs a blended pass over every pixel; painted
  // into the world's own pixels instead, it is one mix each.
  worldTint_ = glm::vec4(0);
  if (!camera_) return;
  size_t folded = 0;
  for (const Item& q : uiQuads_) {
    const glm::mat4& m = q.inst.model;
    const glm::vec2 half(m[0].x * 0.5f, m[1].y * 0.5f);
    const bool covers = m[0].y == 0 && m[1].x == 0 && m[3].x - half.x <= 0 && m[3].y - half.y <= 0 &&
                        m[3].x + half.x >= viewport_.x && m[3].y + half.y >= viewport_.y;
    const float a = q.inst.color.a;
    if (!covers || q.texture != textures_->White().id || q.inst.params.x < 360 || a < 0 || a >= 1) break;
    // Over an earlier tint: mix(mix(c, t, ta), q, a) as one mix(c, t', ta').
    const float total = 1 - (1 - worldTint_.a) * (1 - a);
    const glm::vec3 rgb = glm::vec3(worldTint_) * worldTint_.a * (1 - a) + glm::vec3(q.inst.color) * a;
    worldTint_ = total > 0 ? glm::vec4(rgb / total, total) : glm::vec4(0);
    ++folded;
  }
  uiQuads_.erase(uiQuads_.begin(), uiQuads_.begin() + long(folded));
}

void Renderer::DrawUi() {
  if (uiBatches_.empty()) return;
  lighting_.ApplyOverlay();
  tinted_ = false;
  SetViewProj(uiProjection_);
  gl::Uniform1f(su_[kPlain].outline, 0);
  gl::Disable(GL_DEPTH_TEST);
  gl::Enable(GL_BLEND);
  gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawBatches(uiBatches_);
  gl::Enable(GL_DEPTH_TEST);
}

bool Renderer::SaveScreenshot(const std::string& path, std::string& error) const {
  if (!ready_) {
    error = "no frame was drawn";
    return false;
  }
  const int w = int(viewport_.x), h = int(viewport_.y);
  std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4), rows(pixels.size());
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL hands rows bottom first; a PNG starts at the top.
  for (int y = 0; y < h; ++y)
    std::memcpy(&rows[size_t(y) * size_t(w) * 4], &pixels[size_t(h - 1 - y) * size_t(w) * 4], size_t(w) * 4);
  for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;  // the window is opaque
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    error = SDL_GetError();
    return false;
  }
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) error = std::string("cannot write ") + path + ": " + IMG_GetError();
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace eng
