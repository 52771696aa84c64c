#pragma once
#include <cstddef>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Object.h"
#include "engine/data/Asset.h"
#include "engine/data/FieldVisitor.h"

namespace eng {
class GameObject;
}

namespace game {

// One resource kind of the arcade idle mode: the item that stands for one
// unit, its name and how it stacks.
class ArcadeIdleResources : public eng::Asset {
 public:
  ENG_TYPE(ArcadeIdleResources)
  void VisitFields(eng::FieldVisitor& v) override {
    v.Field("resourcePrefab", resourcePrefab);
    v.Field("resourceString", resourceString);
    v.Field("resourceHeight", resourceHeight);
    v.Field("resourceScale", resourceScale);
  }

  eng::TemplateRef resourcePrefab;
  std::string resourceString;
  float resourceHeight = 0.5f;
  glm::vec3 resourceScale{1.0f};
};

// Stacks keep room for up to this many items up front, so steady frames do not
// allocate; a larger count in content grows them as it fills instead.
inline constexpr size_t kMostReservedItems = 4096;

// An item on a stack with the kind it is.
struct ResourceItem {
  eng::Ref<eng::GameObject> item;
  eng::Ref<ArcadeIdleResources> resource;
};

}  // namespace game
