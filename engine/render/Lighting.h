#pragma once
#include <glm/glm.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/render/ShaderProgram.h"

namespace eng {

class Camera;
class Light;

// The look of the lit scene, shared by every surface the renderer draws:
// ambient from the sky above and the ground below, the sun in soft bands,
// shine and glow per material, distance fog toward the horizon, and the sky
// gradient painted behind the opaque world. Scenes that set none of the
// camera's and light's look fields get the plain look (flat grey ambient,
// smooth sun, no fog, the clear colour as the sky).
class Lighting {
 public:
  // The surface program's fragment stage (inputs named as its vertex stage
  // writes them); put "#define SHINE" before it for the variant that draws
  // the _Shine highlight, "#define SOLID" for opaque parts (no discard),
  // "#define TINT" for the world tint.
  static const char* SurfaceFragment();
  // Put before the surface vertex stage: SurfaceLight(normal, world) is what
  // a lit corner's colour is multiplied by (ambient, sun, rim).
  static const char* VertexLighting();

  // Builds the sky program and finds the surface programs' look uniforms
  // (the first is the one left in use after a call here).
  bool Init(std::span<const ShaderProgram* const> surfaces, bool gles, std::string& error);
  ~Lighting();

  // Into every surface program: the look of this camera's view (fog depth
  // along forward from the camera's position), lit by light (none: unlit,
  // flat colours).
  void ApplyScene(const Camera& camera, const Light* light);
  // For the next ApplyScene and DrawSky: every world pixel ends as
  // mix(colour, tint.rgb, tint.a), as if a see-through quad of that colour
  // covered the whole world (blending is linear, so see-through parts come out
  // the same); alpha 0 for none.
  void SetWorldTint(glm::vec4 tint) { tint_ = tint; }
  // Into every surface program: overlay drawing, without fog.
  void ApplyOverlay() const;
  // What the window is cleared to under this camera: the horizon's colour
  // when a sky is painted (the sky's rows under the horizon are that colour
  // alone, so they are left to the clear), else the background colour.
  static glm::vec3 ClearColor(const Camera& camera);
  // Paints the sky where nothing opaque was drawn (depth test on), in the
  // bands of rows that reach above the horizon; leaves the first surface
  // program in use again.
  void DrawSky(const glm::mat4& viewProj);
  [[nodiscard]] bool HasSky() const { return sky_; }

 private:
  struct SurfaceUniforms {
    int cameraPos = -1, viewForward = -1, lightDir = -1, lightColor = -1, skyAmbient = -1, groundAmbient = -1,
        bands = -1, rim = -1, fogColor = -1, fog = -1, tint = -1;
  };

  struct Surface {
    const ShaderProgram* program;
    SurfaceUniforms uniforms;
  };
  void Apply(const SurfaceUniforms& su, const Camera& camera, const Light* light) const;

  ShaderProgram skyProgram_;
  int skyInvViewProj_ = -1, skyTop_ = -1, skyHorizon_ = -1, skyRows_ = -1, skyTint_ = -1;
  std::vector<Surface> surfaces_;
  unsigned emptyVao_ = 0;
  bool sky_ = false;
  glm::vec3 cameraPos_{0}, top_{0}, horizon_{0};
  glm::vec4 tint_{0};
};

}  // namespace eng
