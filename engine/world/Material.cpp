/*
 * Keeps a material's named floats as two lists matched by index, and hands out copies of the
 * material from a stock of spares. Clone counts each request and draws on the stock, which
 * KeepSpare refills to the highest count seen between its calls. Both fill copies through
 * CopyInto, so a value left out there is missing from them.
 */
#include "engine/world/Material.h"

#include <algorithm>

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
  ++taken_;
  std::unique_ptr<Material> m;
  if (spares_.empty()) {
    m = std::make_unique<Material>();
  } else {
    m = std::move(spares_.back());
    spares_.pop_back();
  }
  // A spare holds the values from when it was stocked, so it is rewritten with the current ones.
  CopyInto(*m);
  return m;
}

void Material::CopyInto(Material& m) const {
  // Assignments keep the target's buffers: a spare made from this material
  // has room for all of it, unless the values grew since.
  m.AssignName(Name(), " (Instance)");
  m.color = color;
  m.mainTexture = mainTexture;
  m.mainTextureOffset = mainTextureOffset;
  m.mainTextureScale = mainTextureScale;
  m.floatNames = floatNames;
  m.floatValues = floatValues;
}

void Material::KeepSpare() {
  // The peak never falls: 5 clones since the last call raise it to 5, and a later stretch with 1
  // leaves it there.
  peak_ = std::max(peak_, taken_);
  taken_ = 0;
  spares_.reserve(peak_);
  while (spares_.size() < peak_) {
    auto m = std::make_unique<Material>();
    CopyInto(*m);
    spares_.push_back(std::move(m));
  }
}

int Material::FindFloat(std::string_view name) const {
  // Stopping at the shorter list keeps the index valid in both.
  for (size_t i = 0; i < floatNames.size() && i < floatValues.size(); ++i)
    if (floatNames[i] == name) return int(i);
  return -1;
}

void Material::SetFloat(std::string_view name, float value) {
  if (const int i = FindFloat(name); i >= 0) {
    floatValues[size_t(i)] = value;
    return;
  }
  // Evened out first so the new value shares its name's index: with 3 names and 2 values, both new
  // entries land at 3.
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
