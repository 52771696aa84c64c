/*
 * Gives a renderer private copies of its materials and builds its mesh matrix. instances_ owns the
 * copies and materials refers to them, so looking a slot's material up in instances_ tells an own
 * copy from a shared one.
 */
#include "engine/world/MeshRenderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"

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

glm::mat4 MeshRenderer::MeshMatrix() const {
  const glm::mat4 world = transform().WorldMatrix();
  // Scaling on the right stretches the mesh along its own axes, before the object's rotation.
  return size == glm::vec3(1) ? world : glm::scale(world, size);
}

void MeshRenderer::OnCopied(const Component& original) {
  const auto* from = dynamic_cast<const MeshRenderer*>(&original);
  if (!from) return;
  for (auto& slot : materials) {
    Material* m = slot.get();
    const bool theirs = m && std::any_of(from->instances_.begin(), from->instances_.end(),
                                         [&](const auto& i) { return i.get() == m; });
    if (!theirs) continue;
    instances_.push_back(m->Clone());
    // Clone has added another " (Instance)"; this restores the original's name.
    instances_.back()->SetName(m->Name());
    slot = instances_.back().get();
  }
}

}  // namespace eng
