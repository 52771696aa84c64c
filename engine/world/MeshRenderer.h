#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/world/Material.h"

namespace eng {

// The built-in meshes, sized as level designers know them: a unit cube, a
// cylinder 2 high and 1 across, a sphere 1 across, a 10 x 10 plane facing +y,
// and a unit quad facing -z (toward a camera that looks along +z). The rounder
// ones stand in for them at the same size: a cube with rounded edges, a tyre
// and a coin (cylinders with rounded shoulders; the coin's faces sunk inside
// a rim), and a wedge (a unit cube whose top slopes down to a fifth toward +z).
// The track's own models: a gate panel (a unit cube's size: a thin sheet, the
// first material, inside a rounded frame, the second), a gate post 3.2 high
// and 0.3 across about its middle (a foot and a ball on top: scale it evenly),
// a gear and a piston housing (both in a cylinder's size, round y), and a
// banner's frame across the road: 9.2 wide and 0.9 high about its middle,
// facing -z, round an opening of 8.92 x 0.62 that a board fills, on two
// ball-topped posts reaching 3.5 below it.
enum class PrimitiveMesh {
  Cube = 0,
  Cylinder = 1,
  Sphere = 2,
  Plane = 3,
  Quad = 4,
  RoundedCube,
  Wheel,
  Coin,
  Wedge,
  GatePanel,
  GatePost,
  Gear,
  Housing,
  Banner
};
constexpr int kPrimitiveMeshCount = 14;

template <>
struct EnumTraits<PrimitiveMesh> {
  static constexpr std::string_view names[] = {"Cube",        "Cylinder", "Sphere",  "Plane", "Quad",
                                               "RoundedCube", "Wheel",    "Coin",    "Wedge", "GatePanel",
                                               "GatePost",    "Gear",     "Housing", "Banner"};
};
static_assert(std::size(EnumTraits<PrimitiveMesh>::names) == kPrimitiveMeshCount);

// Draws a built-in mesh at its object's pose. materials[0] paints it (none:
// plain white); a cube with a second material has that one paint its top.
// `size` stretches the mesh in its object's own units and nothing else: an
// object kept at a small scale for what it carries still shows a mesh of
// normal size (its children and colliders keep the object's scale).
class MeshRenderer : public Component {
 public:
  ENG_TYPE(MeshRenderer)
  void VisitFields(FieldVisitor& v) override {
    v.Field("mesh", mesh);
    v.Field("materials", materials);
    v.Field("castShadows", castShadows);
    v.Field("size", size);
  }

  // The material in slot i, or none when the slot is empty or out of range.
  [[nodiscard]] Material* GetMaterial(size_t i = 0) const {
    return i < materials.size() ? materials[i].get() : nullptr;
  }
  // Puts material into slot i, growing the list when needed.
  void SetMaterial(size_t i, Material* material) {
    if (i >= materials.size()) materials.resize(i + 1);
    materials[i] = material;
  }
  // This renderer's own copy of the material in slot i, made on first use and
  // put into the slot, so a colour or float change shows on this object only
  // (the shared asset and every other renderer keep theirs). None when the
  // slot is empty.
  [[nodiscard]] Material* GetMaterialInstance(size_t i = 0);
  // A copy of a renderer gets copies of the original's own materials: shared,
  // they would show the original's later changes and go with it.
  void OnCopied(const Component& original) override;

  // The object's world matrix with the mesh's size applied.
  [[nodiscard]] glm::mat4 MeshMatrix() const;

  PrimitiveMesh mesh = PrimitiveMesh::Cube;
  glm::vec3 size{1, 1, 1};
  std::vector<Ref<Material>, PoolAllocator<Ref<Material>>> materials;  // pooled: one per renderer
  bool castShadows = true;  // kept for content; the renderer casts no shadows

 private:
  std::vector<std::unique_ptr<Material>, PoolAllocator<std::unique_ptr<Material>>> instances_;
};

}  // namespace eng
