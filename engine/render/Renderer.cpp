#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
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

const char* kSurfaceVertex = R"(
in vec3 aPos;
in vec3 aNormal;
in vec2 aUv;
uniform mat4 uMvp;
uniform mat3 uNormalMat;
uniform vec4 uUvRect;
uniform float uOutline;
uniform vec2 uViewport;
out vec3 vNormal;
out vec2 vUv;
out vec2 vShapeUv;
void main() {
  vec4 clip = uMvp * vec4(aPos, 1.0);
  if (uOutline > 0.0) {
    // Push away from the projected centre: a rim of even width around convex shapes.
    vec4 centre = uMvp * vec4(0.0, 0.0, 0.0, 1.0);
    vec2 dir = (clip.xy / clip.w - centre.xy / centre.w) * uViewport;
    float len = length(dir);
    if (len > 1e-4) clip.xy += dir / len * uOutline * 2.0 / uViewport * clip.w;
  }
  gl_Position = clip;
  vNormal = uNormalMat * aNormal;
  vUv = uUvRect.xy + aUv * uUvRect.zw;
  vShapeUv = aUv;
}
)";

const char* kSurfaceFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec2 vShapeUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform float uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform float uArc;
out vec4 fragColor;
void main() {
  if (uArc < 360.0) {
    vec2 p = vShapeUv - 0.5;
    float a = degrees(atan(p.x, p.y));
    if (a < 0.0) a += 360.0;
    if (a > uArc) discard;
  }
  vec4 c = uColor * texture(uTex, vUv);
  if (uLit > 0.5) {
    float d = max(dot(normalize(vNormal), uLightDir), 0.0);
    c.rgb *= vec3(uAmbient) + uLightColor * d;
  }
  if (c.a <= 0.0) discard;
  fragColor = c;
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
out vec4 fragColor;
void main() {
  vec2 d = gl_PointCoord - vec2(0.5);
  if (dot(d, d) > 0.25) discard;
  fragColor = vColor;
}
)";

constexpr float kAmbient = 0.45f;
constexpr int kWorldTextRasterSize = 64;
// Our meshes wind counter-clockwise about their outward normals; the camera's
// mirrored x turns that clockwise on screen.
constexpr GLenum kFrontFace = GL_CW;

// Meshes tile their texture (offsets scroll it); pictures and labels must not
// bleed their opposite edge into their border.
void BindTexture(unsigned id, bool tile) {
  gl::BindTexture(GL_TEXTURE_2D, id);
  const GLint wrap = tile ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void* GetProc(const char* name) { return SDL_GL_GetProcAddress(name); }

bool Visible(const Component& c) { return c.enabled(); }

}  // namespace

Renderer::~Renderer() {
  if (particleVao_ && gl::DeleteVertexArrays) {
    gl::DeleteVertexArrays(1, &particleVao_);
    gl::DeleteBuffers(1, &particleVbo_);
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
  if (!surface_.Build(kSurfaceVertex, kSurfaceFragment, gles_, error)) return false;
  if (!points_.Build(kPointVertex, kPointFragment, gles_, error)) return false;
  const auto& s = surface_;
  su_ = {s.Uniform("uMvp"),      s.Uniform("uNormalMat"),  s.Uniform("uUvRect"),  s.Uniform("uOutline"),
         s.Uniform("uViewport"), s.Uniform("uColor"),      s.Uniform("uTex"),     s.Uniform("uLit"),
         s.Uniform("uLightDir"), s.Uniform("uLightColor"), s.Uniform("uAmbient"), s.Uniform("uArc")};
  pointViewProj_ = points_.Uniform("uViewProj");
  pointScale_ = points_.Uniform("uPointScale");
  for (int i = 0; i < 5; ++i) meshes_[i].Upload(MeshData::Build(PrimitiveMesh(i)));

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

  opaque_.reserve(1024);
  blended_.reserve(512);
  outlines_.reserve(64);
  outlined_.reserve(64);
  effects_.reserve(64);
  particleVerts_.reserve(1024);
  ready_ = true;
  return true;
}

void Renderer::AddMesh(const MeshRenderer& mr, const glm::mat4& model) {
  // A second material paints a mesh's second part (a cube's top); one
  // material paints it all.
  const GpuMesh& mesh = meshes_[std::clamp(int(mr.mesh), 0, 4)];
  if (mr.materials.size() >= 2 && mesh.HasSecondPart()) {
    AddMeshPart(mr, mesh, model, 0, 0);
    AddMeshPart(mr, mesh, model, 1, 1);
  } else {
    AddMeshPart(mr, mesh, model, 0, -1);
  }
}

void Renderer::AddMeshPart(const MeshRenderer& mr, const GpuMesh& mesh, const glm::mat4& model, size_t slot,
                           int part) {
  const Material* m = mr.GetMaterial(slot);
  Item it;
  it.kind = Kind::Mesh;
  it.model = model;
  it.mesh = &mesh;
  it.part = part;
  it.lit = true;
  it.color = m ? m->color : glm::vec4(1);
  if (m) {
    it.texture = textures_->Get(m->mainTexture).id;
    it.uvRect = glm::vec4(m->mainTextureOffset, 1, 1);
  } else {
    it.texture = textures_->White().id;
  }
  const glm::vec3 pos(model[3]);
  it.depth = glm::dot(pos - cameraPosition_, cameraForward_);
  (it.color.a < 0.999f ? blended_ : opaque_).push_back(it);
}

void Renderer::AddSprite(const SpriteRenderer& sr) {
  const TextureCache::Texture& tex = textures_->Get(sr.sprite);
  const glm::vec2 size =
      tex.fromFile ? glm::vec2(tex.width, tex.height) / kSpritePixelsPerUnit : glm::vec2(1);
  const Transform& t = sr.transform();
  const glm::mat4 rotation = sr.faceCamera ? cameraRotation_ : glm::mat4_cast(t.Rotation());
  Item it;
  it.kind = Kind::Sprite;
  it.model = glm::translate(glm::mat4(1), t.Position()) * rotation *
             glm::scale(glm::mat4(1), t.LossyScale() * glm::vec3(size, 1));
  it.color = sr.color;
  it.texture = tex.id;
  if (const Material* m = sr.material.get()) {
    it.color *= m->color;
    it.arc = m->GetFloat("_Arc1", 360);
  }
  it.mesh = &meshes_[int(PrimitiveMesh::Quad)];
  it.depth = glm::dot(t.Position() - cameraPosition_, cameraForward_);
  blended_.push_back(it);
}

void Renderer::AddWorldText(const Text& text) {
  if (!haveFont_ || text.text.empty()) return;
  const TextCache::Entry* e =
      text_.Get(text.text, kWorldTextRasterSize, int(text.alignment), engine_.GetTime().frameCount);
  if (!e) return;
  const Transform& t = text.transform();
  const float height =
      float(e->texture.height) / kWorldTextRasterSize * text.fontSize * kWorldTextUnitsPerFontSize;
  const float width = height * float(e->texture.width) / float(std::max(1, e->texture.height));
  Item it;
  it.kind = Kind::Text;
  it.model = glm::translate(glm::mat4(1), t.Position()) * cameraRotation_ *
             glm::scale(glm::mat4(1), t.LossyScale() * glm::vec3(width, height, 1));
  it.color = text.color;
  it.texture = e->texture.id;
  it.mesh = &meshes_[int(PrimitiveMesh::Quad)];
  it.depth = glm::dot(t.Position() - cameraPosition_, cameraForward_);
  blended_.push_back(it);
}

void Renderer::Collect(GameObject& go, bool underCanvas) {
  if (!go.ActiveSelf() || go.DestroyPending()) return;
  // Text under a canvas or on a UI rectangle belongs to the overlay; elsewhere it is world text.
  bool isUi = underCanvas;
  const Text* text = nullptr;
  for (const auto& c : go.Components()) {
    Component* comp = c.get();
    if (dynamic_cast<Canvas*>(comp) || dynamic_cast<RectTransform*>(comp)) isUi = true;
    if (!Visible(*comp)) continue;
    if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
      AddMesh(*mr, go.GetTransform().WorldMatrix());
    } else if (auto* sr = dynamic_cast<SpriteRenderer*>(comp)) {
      AddSprite(*sr);
    } else if (auto* t = dynamic_cast<Text*>(comp)) {
      text = t;
    } else if (auto* o = dynamic_cast<Outline*>(comp)) {
      if (o->width > 0) outlines_.push_back(o);
    } else if (auto* p = dynamic_cast<ParticleEffect*>(comp)) {
      effects_.push_back(p);
    }
  }
  if (text && !isUi) AddWorldText(*text);
  const bool childrenUnderCanvas = underCanvas || go.GetComponent<Canvas>() != nullptr;
  for (GameObject* ch : go.Children()) Collect(*ch, childrenUnderCanvas);
}

void Renderer::DrawItem(const Item& it, const glm::mat4& viewProj) {
  const glm::mat4 mvp = viewProj * it.model;
  const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(it.model)));
  gl::UniformMatrix4fv(su_.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
  gl::UniformMatrix3fv(su_.normalMat, 1, GL_FALSE, glm::value_ptr(normalMat));
  gl::Uniform4f(su_.uvRect, it.uvRect.x, it.uvRect.y, it.uvRect.z, it.uvRect.w);
  gl::Uniform4f(su_.color, it.color.r, it.color.g, it.color.b, it.color.a);
  gl::Uniform1f(su_.lit, it.lit ? 1.0f : 0.0f);
  gl::Uniform1f(su_.arc, it.arc);
  BindTexture(it.texture, it.kind == Kind::Mesh);
  // A mirrored object turns its triangles inside out.
  gl::FrontFace(glm::determinant(glm::mat3(it.model)) < 0 ? (kFrontFace == GL_CW ? GL_CCW : GL_CW)
                                                          : kFrontFace);
  it.mesh->Draw(it.part);
}

void Renderer::DrawOutlines(const glm::mat4& viewProj) {
  if (outlines_.empty()) return;
  gl::CullFace(GL_FRONT);  // the back of a grown copy shows only as a rim
  gl::BindTexture(GL_TEXTURE_2D, textures_->White().id);
  gl::Uniform1f(su_.lit, 0);
  gl::Uniform1f(su_.arc, 360);
  gl::Uniform4f(su_.uvRect, 0, 0, 1, 1);
  for (const Outline* o : outlines_) {
    outlined_.clear();
    o->gameObject()->GetComponentsInChildren<MeshRenderer>(outlined_);
    gl::Uniform1f(su_.outline, o->width);
    gl::Uniform4f(su_.color, o->color.r, o->color.g, o->color.b, o->color.a);
    for (MeshRenderer* mr : outlined_) {
      if (!mr->enabled()) continue;
      const glm::mat4 model = mr->transform().WorldMatrix();
      const glm::mat4 mvp = viewProj * model;
      gl::UniformMatrix4fv(su_.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
      gl::FrontFace(glm::determinant(glm::mat3(model)) < 0 ? (kFrontFace == GL_CW ? GL_CCW : GL_CW)
                                                           : kFrontFace);
      meshes_[std::clamp(int(mr->mesh), 0, 4)].Draw();
    }
  }
  gl::Uniform1f(su_.outline, 0);
  gl::CullFace(GL_BACK);
}

void Renderer::DrawParticles(const glm::mat4& viewProj, const glm::mat4& proj) {
  particleVerts_.clear();
  for (const ParticleEffect* e : effects_)
    for (const auto& p : e->Particles())
      if (p.alive) particleVerts_.push_back({p.position, p.color, e->startSize});
  if (particleVerts_.empty()) return;
  points_.Use();
  gl::UniformMatrix4fv(pointViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
  gl::Uniform1f(pointScale_, viewport_.y * proj[1][1] * 0.5f);
  if (!gles_) gl::Enable(GL_PROGRAM_POINT_SIZE);  // always on in GL ES
  gl::BindVertexArray(particleVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  const size_t bytes = particleVerts_.size() * sizeof(ParticleVertex);
  if (particleVerts_.size() > particleCapacity_) {
    particleCapacity_ = particleVerts_.capacity();
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleCapacity_ * sizeof(ParticleVertex)), nullptr,
                   GL_DYNAMIC_DRAW);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), particleVerts_.data());
  gl::DrawArrays(GL_POINTS, 0, GLsizei(particleVerts_.size()));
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
  const glm::vec4 bg = camera_ ? camera_->backgroundColor : glm::vec4(0, 0, 0, 1);
  gl::ClearColor(bg.r, bg.g, bg.b, 1);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  opaque_.clear();
  blended_.clear();
  outlines_.clear();
  effects_.clear();
  if (camera_) {
    const Transform& ct = camera_->transform();
    cameraPosition_ = ct.Position();
    cameraForward_ = ct.Forward();
    cameraRotation_ = glm::mat4_cast(ct.Rotation());
    for (GameObject* root : engine_.Roots()) Collect(*root, false);

    const glm::mat4 proj = camera_->ProjectionMatrix();
    const glm::mat4 viewProj = proj * camera_->ViewMatrix();
    const Light* light = engine_.FindObjectOfType<Light>();
    if (light && !light->enabled()) light = nullptr;

    surface_.Use();
    gl::ActiveTexture(GL_TEXTURE0);
    gl::Uniform1i(su_.tex, 0);
    gl::Uniform2f(su_.viewport, viewport_.x, viewport_.y);
    gl::Uniform1f(su_.outline, 0);
    gl::Uniform1f(su_.ambient, light ? kAmbient : 1.0f);
    if (light) {
      const glm::vec3 toLight = -light->transform().Forward();
      const glm::vec3 c = glm::vec3(light->color) * light->intensity * (1 - kAmbient);
      gl::Uniform3f(su_.lightDir, toLight.x, toLight.y, toLight.z);
      gl::Uniform3f(su_.lightColor, c.r, c.g, c.b);
    }
    const bool lit = light != nullptr;

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::Disable(GL_BLEND);
    for (Item& it : opaque_) {
      it.lit = it.lit && lit;
      DrawItem(it, viewProj);
    }
    DrawOutlines(viewProj);

    // See-through things last, far to near, without writing depth.
    std::sort(blended_.begin(), blended_.end(),
              [](const Item& a, const Item& b) { return a.depth > b.depth; });
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    for (Item& it : blended_) {
      if (it.kind == Kind::Mesh) {
        it.lit = it.lit && lit;
        gl::Enable(GL_CULL_FACE);
      } else {
        gl::Disable(GL_CULL_FACE);  // sprites and labels read from both sides
      }
      DrawItem(it, viewProj);
    }
    DrawParticles(viewProj, proj);
    gl::DepthMask(GL_TRUE);
  }
  DrawUi();
  gl::BindVertexArray(0);
  text_.Trim(engine_.GetTime().frameCount);
}

void Renderer::DrawUiQuad(glm::vec4 rect, glm::vec4 color, unsigned texture, glm::vec4 uvRect, float arc) {
  const glm::mat4 model =
      glm::translate(glm::mat4(1), glm::vec3(rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f, 0)) *
      glm::scale(glm::mat4(1), glm::vec3(rect.z, rect.w, 1));
  const glm::mat4 mvp = uiProjection_ * model;
  gl::UniformMatrix4fv(su_.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
  gl::Uniform4f(su_.uvRect, uvRect.x, uvRect.y, uvRect.z, uvRect.w);
  gl::Uniform4f(su_.color, color.r, color.g, color.b, color.a);
  gl::Uniform1f(su_.arc, arc);
  BindTexture(texture, false);
  meshes_[int(PrimitiveMesh::Quad)].Draw();
}

void Renderer::DrawUiImage(const Image& image, glm::vec4 rect) {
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
  DrawUiQuad(rect, image.DrawColor(), tex.id, uv, arc);
}

void Renderer::DrawUiText(const Text& text, glm::vec4 rect, float canvasScale, float ownScale, bool caret) {
  if (!haveFont_) return;
  // Rasterised at the canvas size only; a scale tween on the label stretches the quad
  // instead of making a texture per frame.
  const int px = std::max(1, int(std::lround(text.fontSize * canvasScale)));
  const TextCache::Entry* e =
      text.text.empty() ? nullptr
                        : text_.Get(text.text, px, int(text.alignment), engine_.GetTime().frameCount);
  const glm::vec2 size = e ? glm::vec2(e->texture.width, e->texture.height) * ownScale : glm::vec2(0);
  float x = rect.x + (rect.z - size.x) * 0.5f;
  if (text.alignment == Text::Alignment::Left) x = rect.x;
  if (text.alignment == Text::Alignment::Right) x = rect.x + rect.z - size.x;
  const float y = rect.y + (rect.w - size.y) * 0.5f;
  // Whole pixels keep unscaled glyphs sharp.
  if (e)
    DrawUiQuad({std::round(x), std::round(y), size.x, size.y}, text.color, e->texture.id, {0, 0, 1, 1}, 360);
  if (!caret) return;
  // The edit caret after the last character, blinking twice a second.
  if (std::fmod(engine_.GetTime().unscaledTime, 1.0) >= 0.5) return;
  const float height = float(px) * ownScale * 1.1f;
  const float width = std::max(2.0f, std::round(float(px) * 0.08f));
  DrawUiQuad({std::round(x + size.x + 1), std::round(rect.y + (rect.w - height) * 0.5f), width, height},
             text.color, textures_->White().id, {0, 0, 1, 1}, 360);
}

void Renderer::DrawUi() {
  UiSystem* ui = UiSystem::Current();
  if (!ui) return;
  const std::vector<GameObject*>& order = ui->DrawOrder();
  if (order.empty()) return;
  uiProjection_ = glm::ortho(0.0f, viewport_.x, 0.0f, viewport_.y, -1.0f, 1.0f);
  // The label of the field being typed into gets the caret.
  const Text* editing = nullptr;
  if (auto* field = dynamic_cast<InputField*>(ui->Selected()); field && field->IsFocused())
    editing = field->textComponent.get();
  surface_.Use();
  gl::ActiveTexture(GL_TEXTURE0);
  gl::Uniform1i(su_.tex, 0);
  gl::Uniform1f(su_.lit, 0);
  gl::Uniform1f(su_.outline, 0);
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (GameObject* go : order) {
    const auto* rt = go->GetComponent<RectTransform>();
    if (!rt) continue;
    const Rect r = rt->ScreenRect();
    const glm::vec4 rect(r.x, r.y, r.width, r.height);
    // Pictures under labels on the same object, as a button with its caption.
    if (const auto* image = go->GetComponent<Image>(); image && image->enabled()) DrawUiImage(*image, rect);
    if (const auto* text = go->GetComponent<Text>(); text && text->enabled()) {
      const Canvas* canvas = rt->GetCanvas();
      const float canvasScale = canvas ? canvas->ScaleFactor() : 1.0f;
      // The rectangle's own scale (punches, bounces) as drawn against its laid-out size.
      const glm::vec2 own = rt->Size();
      const float ownScale = own.y > 0 ? r.height / (own.y * canvasScale) : 1.0f;
      DrawUiText(*text, rect, canvasScale, ownScale, text == editing);
    }
  }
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
