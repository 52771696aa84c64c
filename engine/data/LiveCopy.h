#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/data/FieldVisitor.h"

namespace eng {

class Engine;
class GameObject;
class Component;
class Object;

// Makes a copy of a live subtree, as Engine::Instantiate(GameObject&, ...)
// gives it: objects with their names, tags, active flags and local poses;
// components with their enabled switches and declared field values.
// References that point into the subtree (objects or components) are pointed
// at the matching part of the copy; the rest (other scene objects, shared
// assets) are kept. A button's bound calls follow its targets the same way.
//
// Copied straight from object to object rather than through JSON: a path
// cannot tell apart two siblings of one name, nor two components of one type
// on an object, and a reference outside the subtree has no path relative to
// it; the old-to-new map keeps every reference exact.
//
// Built in the loader's building state and finished like a template instance:
// creation and enable at once where active, Start on the next frame. Objects
// and components already waiting to be destroyed are left out.
class LiveCopy {
 public:
  explicit LiveCopy(Engine& engine) : engine_(engine) {
    // Room for a car-sized copy, so the engine's copier starts without growing mid-level.
    made_.reserve(128);
    components_.reserve(128);
    fields_.reserve(32);
  }
  // The copy at a world pose under parent (none: a scene root); none, with
  // one error line, when a component cannot be made again.
  GameObject* Make(GameObject& original, glm::vec3 position, glm::quat rotation, GameObject* parent);
  // Inside Make (a copy's creation step may make another copy).
  [[nodiscard]] bool Busy() const { return busy_; }

  using ObjectPtrs = std::vector<Object*, PoolAllocator<Object*>>;
  using Value = std::variant<bool, int, float, std::string, glm::vec2, glm::vec3, glm::vec4, std::vector<int>,
                             std::vector<float>, std::vector<std::string>, std::vector<glm::vec3>,
                             TemplateRef, std::vector<TemplateRef>, Object*, ObjectPtrs>;
  // One field of a component as taken down, references as the objects named.
  struct Entry {
    const char* name;
    Value value;
    bool taken = false;
  };

 private:
  bool CopyObject(const GameObject& from, GameObject* parent, GameObject*& made);
  void CopyFields(Component& from, Component& to);
  void CopyCalls(Component& from, Component& to);

  Engine& engine_;
  std::string error_;
  bool busy_ = false;
  // Kept from copy to copy, so a steady copy reuses their room.
  std::vector<std::pair<const Object*, Object*>> made_;  // original -> copy, sorted once built
  std::vector<std::pair<Component*, Component*>> components_;
  std::vector<Entry> fields_;
};

}  // namespace eng
