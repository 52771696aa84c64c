#include "engine/world/MeshRenderer.h"

#include <algorithm>

namespace eng {

Material* MeshRenderer::GetMaterialInstance(size_t i) {
  Material* current = GetMaterial(i);
  if (!current) return nullptr;
  const bool own =
      std::any_of(instances_.begin(), instances_.end(), [&](const auto& m) { return m.get() == current; });
  if (own) return current;
  instances_.push_back(current->Clone());
  materials[i] = instances_.back().get();
  return instances_.back().get();
}

}  // namespace eng
