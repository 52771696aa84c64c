#include "engine/world/Material.h"

#include "engine/core/Log.h"

namespace eng {

namespace {
bool IsMainTextureProperty(std::string_view p) { return p == "_MainTex" || p == "_BaseMap"; }
}  // namespace

void Material::OnLoaded() {
  if (floatNames.size() == floatValues.size()) return;
  Log::Error("Material \"" + Name() + "\": floatNames has " + std::to_string(floatNames.size()) +
             " entries but floatValues has " + std::to_string(floatValues.size()) +
             "; missing values read as 0, extra values are dropped");
  floatValues.resize(floatNames.size(), 0.0f);
}

std::unique_ptr<Material> Material::Clone() const {
  auto m = std::make_unique<Material>();
  m->SetName(Name() + " (Instance)");
  m->color = color;
  m->mainTexture = mainTexture;
  m->mainTextureOffset = mainTextureOffset;
  m->mainTextureScale = mainTextureScale;
  m->floatNames = floatNames;
  m->floatValues = floatValues;
  return m;
}

int Material::FindFloat(std::string_view name) const {
  for (size_t i = 0; i < floatNames.size() && i < floatValues.size(); ++i)
    if (floatNames[i] == name) return int(i);
  return -1;
}

void Material::SetFloat(std::string_view name, float value) {
  if (const int i = FindFloat(name); i >= 0) {
    floatValues[size_t(i)] = value;
    return;
  }
  floatValues.resize(floatNames.size());
  floatNames.emplace_back(name);
  floatValues.push_back(value);
}

float Material::GetFloat(std::string_view name, float fallback) const {
  const int i = FindFloat(name);
  return i >= 0 ? floatValues[size_t(i)] : fallback;
}

void Material::SetTexture(std::string_view property, std::string name) {
  if (IsMainTextureProperty(property)) mainTexture = std::move(name);
}

std::string Material::GetTexture(std::string_view property) const {
  return IsMainTextureProperty(property) ? mainTexture : std::string();
}

}  // namespace eng
