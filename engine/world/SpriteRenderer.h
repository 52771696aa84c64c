#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/world/Material.h"

namespace eng {

// A picture drawn as a quad at its object: 100 pixels of the sprite per world
// unit (a sprite without a picture file is a white 1 x 1 square), times the
// object's scale. It lies in the object's x-y plane unless faceCamera is set.
// The optional material's float "_Arc1" (degrees, 360 = whole) cuts the
// picture to a pie slice clockwise from the top, for ring gauges.
class SpriteRenderer : public Component {
 public:
  ENG_TYPE(SpriteRenderer)
  void VisitFields(FieldVisitor& v) override {
    v.Field("sprite", sprite);
    v.Field("color", color);
    v.Field("faceCamera", faceCamera);
    v.Field("material", material);
  }
  // This renderer's own copy of its material, made on first use (see
  // MeshRenderer::GetMaterialInstance): one zone's ring gauge must not move
  // every other ring that shares the asset. None without a material.
  [[nodiscard]] Material* GetMaterialInstance() {
    if (!material) return nullptr;
    if (material.get() != instance_.get()) {
      instance_ = material->Clone();
      material = instance_.get();
    }
    return instance_.get();
  }

  std::string sprite;
  glm::vec4 color{1, 1, 1, 1};
  bool faceCamera = false;
  Ref<Material> material;

 private:
  std::unique_ptr<Material> instance_;
};

}  // namespace eng
