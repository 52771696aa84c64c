#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/data/FieldVisitor.h"

namespace eng {

// A shared surface description: colour, main texture and named float
// properties (shader inputs such as "_Arc1"). In content the floats are two
// parallel lists, e.g. "floatNames": ["_Arc1"], "floatValues": [360].
class Material : public Asset {
 public:
  ENG_TYPE(Material)
  void VisitFields(FieldVisitor& v) override {
    v.Field("color", color);
    v.Field("mainTexture", mainTexture);
    v.Field("mainTextureOffset", mainTextureOffset);
    v.Field("mainTextureScale", mainTextureScale);
    v.Field("floatNames", floatNames);
    v.Field("floatValues", floatValues);
  }
  // Lists of different lengths are reported and evened out, so reads stay safe.
  void OnLoaded() override;
  // A separate material with the same values, named "<name> (Instance)".
  // Taken from the spares when there is one, so it allocates nothing.
  [[nodiscard]] std::unique_ptr<Material> Clone() const;
  // Tops the spare instances up to the most a level has taken since the last
  // call (at least two): a car swap or a paint stamp in play clones from them.
  void KeepSpare() override;

  // Adds the property when it is new (that one call allocates).
  void SetFloat(std::string_view name, float value);
  // The property's value, or fallback when the material has none of that name.
  [[nodiscard]] float GetFloat(std::string_view name, float fallback = 0) const;
  [[nodiscard]] bool HasFloat(std::string_view name) const { return FindFloat(name) >= 0; }

  // Texture properties by shader name: "_MainTex" and "_BaseMap" both name the
  // main texture (an empty name is no texture). Other names have no slot: a
  // read gives "" and a write is ignored.
  void SetTexture(std::string_view property, std::string name);
  [[nodiscard]] std::string GetTexture(std::string_view property) const;

  glm::vec4 color{1, 1, 1, 1};
  std::string mainTexture;  // sprite or texture name; empty: untextured
  glm::vec2 mainTextureOffset{0, 0};
  glm::vec2 mainTextureScale{1, 1};  // repeats of the texture across the mesh
  std::vector<std::string> floatNames;
  std::vector<float> floatValues;

 private:
  [[nodiscard]] int FindFloat(std::string_view name) const;
  // Copies the values into m (in its own buffers when they are large enough).
  void CopyInto(Material& m) const;

  mutable std::vector<std::unique_ptr<Material>> spares_;
  mutable size_t taken_ = 0;  // spares taken and clones made since the last top-up
  size_t peak_ = 2;
};

}  // namespace eng
