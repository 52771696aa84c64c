#include "engine/render/Lighting.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Gl.h"
#include "engine/world/Camera.h"
#include "engine/world/Light.h"

namespace eng {

namespace {

// Light per corner: every pixel costs on a software rasteriser, and the big
// surfaces (road, ground, blocks) are flat, where a corner's light is every
// pixel's. Only shine needs the pixel's own normal.
const char* kVertexLighting = R"(
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform float uBands;
uniform float uRim;
vec3 SurfaceLight(vec3 normal, vec3 world) {
  vec3 n = normalize(normal);
  float d = max(dot(n, uLightDir), 0.0);
  if (uBands > 0.0) {
    // Flat steps with a narrow soft edge: drawn, not rendered.
    float b = d * uBands;
    d = (floor(b) + smoothstep(0.42, 0.58, fract(b))) / uBands;
  }
  vec3 toEye = normalize(uCameraPos - world);
  float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * uRim;
  return mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) * (1.0 + rim) + uLightColor * d;
}
)";

// vParams: x filled arc in degrees, y lit, z shine, w glow. The highlight is
// compiled only into the shiny variant: a software rasteriser's compiler turns
// the branch into a select, so every lit pixel would pay for it. SOLID
// drops the discards (no arcs, no holes): opaque parts are then depth tested
// before they are shaded. TINT mixes in the world tint.
const char* kSurfaceFragment = R"(
in vec3 vNormal;
in vec3 vWorldPos;
in vec3 vShade;
in float vAlpha;
in float vFog;
in vec2 vUv;
in vec2 vShapeUv;
flat in vec4 vParams;
uniform sampler2D uTex;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uFogColor;
uniform vec4 uTint;  // a see-through overlay over the whole world, folded in (see Lighting)
out vec4 fragColor;
void main() {
#ifndef SOLID
  if (vParams.x < 360.0) {
    vec2 p = vShapeUv - 0.5;
    float a = degrees(atan(p.x, p.y));
    if (a < 0.0) a += 360.0;
    if (a > vParams.x) discard;
  }
#endif
  vec4 tex = texture(uTex, vUv);
#ifdef SOLID
  // Nothing reads the window's alpha: opaque parts leave it alone.
  float alpha = 1.0;
#else
  float alpha = vAlpha * tex.a;
  if (alpha <= 0.0) discard;
#endif
  vec3 c = tex.rgb * vShade;
#ifdef SHINE
  if (vParams.y > 0.5) {
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uCameraPos - vWorldPos);
    float s = pow(max(dot(n, normalize(uLightDir + toEye)), 0.0), 40.0);
    c += uLightColor * (smoothstep(0.45, 0.55, s) * 0.8 + s * 0.4) * vParams.z * (1.0 - vParams.w);
  }
#endif
  float f = clamp(vFog, 0.0, 1.0);
  c = mix(c, uFogColor, f * f);
  // Clamped first, as the window clamps what it stores before a quad is blended over it.
#ifdef TINT
  fragColor = vec4(mix(clamp(c, 0.0, 1.0), uTint.rgb, uTint.a), alpha);
#else
  fragColor = vec4(clamp(c, 0.0, 1.0), alpha);
#endif
}
)";

// Bands across the screen at the far plane, coloured per corner from how far
// above the horizon the corner's view ray points: the pixels only blend two
// colours. kSkyRows rows of two corners, drawn as one strip.
constexpr int kSkyRows = 24;
const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform float uRows;
out vec3 vColor;
void main() {
  vec2 p = vec2(gl_VertexID % 2 == 0 ? -1.0 : 1.0, float(gl_VertexID / 2) / (uRows - 1.0) * 2.0 - 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
  vec4 nearP = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 farP = uInvViewProj * vec4(p, 1.0, 1.0);
  vec3 dir = normalize(farP.xyz / farP.w - nearP.xyz / nearP.w);
  float t = smoothstep(0.0, 0.55, dir.y);
  vColor = mix(uHorizon, uTop, sqrt(t));
}
)";

const char* kSkyFragment = R"(
in vec3 vColor;
uniform vec4 uTint;
out vec4 fragColor;
void main() { fragColor = vec4(mix(clamp(vColor, 0.0, 1.0), uTint.rgb, uTint.a), 1.0); }
)";

constexpr float kFlatAmbient = 0.45f;

bool Set(const glm::vec4& c) { return c.a > 0; }

}  // namespace

const char* Lighting::SurfaceFragment() { return kSurfaceFragment; }
const char* Lighting::VertexLighting() { return kVertexLighting; }

Lighting::~Lighting() {
  if (emptyVao_ && gl::DeleteVertexArrays) gl::DeleteVertexArrays(1, &emptyVao_);
}

bool Lighting::Init(std::span<const ShaderProgram* const> surfaces, bool gles, std::string& error) {
  if (!skyProgram_.Build(kSkyVertex, kSkyFragment, gles, error)) return false;
  skyInvViewProj_ = skyProgram_.Uniform("uInvViewProj");
  skyTop_ = skyProgram_.Uniform("uTop");
  skyHorizon_ = skyProgram_.Uniform("uHorizon");
  skyRows_ = skyProgram_.Uniform("uRows");
  skyTint_ = skyProgram_.Uniform("uTint");
  surfaces_.clear();
  for (const ShaderProgram* p : surfaces)
    surfaces_.push_back({p,
                         {p->Uniform("uCameraPos"), p->Uniform("uViewForward"), p->Uniform("uLightDir"),
                          p->Uniform("uLightColor"), p->Uniform("uSkyAmbient"), p->Uniform("uGroundAmbient"),
                          p->Uniform("uBands"), p->Uniform("uRim"), p->Uniform("uFogColor"),
                          p->Uniform("uFog"), p->Uniform("uTint")}});
  gl::GenVertexArrays(1, &emptyVao_);
  return true;
}

void Lighting::ApplyScene(const Camera& camera, const Light* light) {
  cameraPos_ = camera.transform().Position();
  top_ = glm::vec3(camera.backgroundColor);
  sky_ = Set(camera.horizonColor);
  horizon_ = sky_ ? glm::vec3(camera.horizonColor) : top_;
  for (auto it = surfaces_.rbegin(); it != surfaces_.rend(); ++it) {
    it->program->Use();
    Apply(it->uniforms, camera, light);
  }
}

void Lighting::Apply(const SurfaceUniforms& su, const Camera& camera, const Light* light) const {
  gl::Uniform3f(su.cameraPos, cameraPos_.x, cameraPos_.y, cameraPos_.z);
  const glm::vec3 forward = camera.transform().Forward();
  gl::Uniform3f(su.viewForward, forward.x, forward.y, forward.z);
  const bool fog = camera.fogEnd > camera.fogStart;
  gl::Uniform3f(su.fogColor, horizon_.r, horizon_.g, horizon_.b);
  gl::Uniform2f(su.fog, camera.fogStart, fog ? 1.0f / (camera.fogEnd - camera.fogStart) : 0.0f);
  gl::Uniform4f(su.tint, tint_.r, tint_.g, tint_.b, tint_.a);
  if (!light) return;  // every part is drawn unlit
  const glm::vec3 toLight = -light->transform().Forward();
  gl::Uniform3f(su.lightDir, toLight.x, toLight.y, toLight.z);
  const bool hemisphere = Set(light->skyColor) || Set(light->groundColor);
  // The plain look keeps its old balance: ambient and sun add up to the light's colour.
  const glm::vec3 sun = glm::vec3(light->color) * light->intensity * (hemisphere ? 1.0f : 1 - kFlatAmbient);
  gl::Uniform3f(su.lightColor, sun.r, sun.g, sun.b);
  const glm::vec3 skyAmb = hemisphere ? glm::vec3(light->skyColor) : glm::vec3(kFlatAmbient);
  const glm::vec3 groundAmb = hemisphere ? glm::vec3(light->groundColor) : glm::vec3(kFlatAmbient);
  gl::Uniform3f(su.skyAmbient, skyAmb.r, skyAmb.g, skyAmb.b);
  gl::Uniform3f(su.groundAmbient, groundAmb.r, groundAmb.g, groundAmb.b);
  gl::Uniform1f(su.bands, float(std::clamp(light->bands, 0, 16)));
  gl::Uniform1f(su.rim, hemisphere ? 0.35f : 0.0f);
}

void Lighting::ApplyOverlay() const {
  for (auto it = surfaces_.rbegin(); it != surfaces_.rend(); ++it) {
    it->program->Use();
    gl::Uniform2f(it->uniforms.fog, 0, 0);
    gl::Uniform4f(it->uniforms.tint, 0, 0, 0, 0);
  }
}

glm::vec3 Lighting::ClearColor(const Camera& camera) {
  return glm::vec3(Set(camera.horizonColor) ? camera.horizonColor : camera.backgroundColor);
}

void Lighting::DrawSky(const glm::mat4& viewProj) {
  const glm::mat4 inv = glm::inverse(viewProj);
  // A band whose four corners look at or below the horizon is horizon colour
  // all over, as the clear is: a full-window pass (a depth test per pixel)
  // shrinks to the rows that can show a gradient, none when looking down.
  const auto above = [&](int row) {
    const float y = float(row) / float(kSkyRows - 1) * 2 - 1;
    for (const float x : {-1.0f, 1.0f}) {
      const glm::vec4 nearP = inv * glm::vec4(x, y, -1, 1), farP = inv * glm::vec4(x, y, 1, 1);
      const glm::vec3 dir = glm::vec3(farP) / farP.w - glm::vec3(nearP) / nearP.w;
      // A little below zero: the vertex stage's rounding may differ from ours.
      if (dir.y > -1e-4f * glm::length(dir)) return true;
    }
    return false;
  };
  int first = kSkyRows, last = -1;  // bands: between rows band and band + 1
  bool previous = above(0);
  for (int band = 0; band + 1 < kSkyRows; ++band) {
    const bool next = above(band + 1);
    if (previous || next) {
      first = std::min(first, band);
      last = band;
    }
    previous = next;
  }
  if (last < 0) {
    surfaces_.front().program->Use();
    return;
  }
  skyProgram_.Use();
  gl::UniformMatrix4fv(skyInvViewProj_, 1, GL_FALSE, glm::value_ptr(inv));
  gl::Uniform3f(skyTop_, top_.r, top_.g, top_.b);
  gl::Uniform3f(skyHorizon_, horizon_.r, horizon_.g, horizon_.b);
  gl::Uniform1f(skyRows_, float(kSkyRows));
  gl::Uniform4f(skyTint_, tint_.r, tint_.g, tint_.b, tint_.a);
  gl::BindVertexArray(emptyVao_);
  gl::DepthMask(GL_FALSE);
  gl::DrawArrays(GL_TRIANGLE_STRIP, 2 * first, 2 * (last - first + 2));
  gl::DepthMask(GL_TRUE);
  surfaces_.front().program->Use();
}

}  // namespace eng
