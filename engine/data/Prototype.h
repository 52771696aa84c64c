#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/data/CallHolder.h"
#include "engine/data/FieldVisitor.h"

namespace eng {

class Engine;
class GameObject;
class Component;
class Object;
class TypeRegistry;

// A template compiled once into a flat form: its objects (name, tag, active
// flag, local pose, parent), its components (factory, enabled switch, every
// declared field value in the order the class visits them) and its buttons'
// calls. Stamping one copies those values into new objects in the engine's
// building state: no JSON is read and no field is looked up by name, and the
// objects and components are made in the order the loader made them, so the
// passes call them in the same order.
//
// Taken down from a subtree the loader has just built (and not yet started):
// references inside it point into each stamp, others (shared assets) are kept.
class Prototype {
 public:
  // None when a component's type has no factory in registry.
  static std::unique_ptr<Prototype> Record(const GameObject& root, const TypeRegistry& registry);

  // A copy in the building state under parent (none: a scene root).
  GameObject* Stamp(Engine& engine, GameObject* parent);

  [[nodiscard]] size_t ObjectCount() const { return objects_.size(); }
  [[nodiscard]] size_t ComponentCount() const { return components_.size(); }
  // Objects below the root on the longest branch (0: the root alone).
  [[nodiscard]] int Depth() const { return depth_; }

  // Where a reference field points: none, an object or component of the
  // prototype (by index), or something outside it.
  struct Target {
    enum class Kind : uint8_t { None, Object, Component, Outside } kind = Kind::None;
    uint32_t index = 0;
    Object* outside = nullptr;
  };
  using Value = std::variant<bool, int, float, std::string, glm::vec2, glm::vec3, glm::vec4, std::vector<int>,
                             std::vector<float>, std::vector<std::string>, std::vector<glm::vec3>,
                             TemplateRef, std::vector<TemplateRef>, Target, std::vector<Target>>;
  struct FieldValue {
    const char* name;
    Value value;
  };

 private:
  struct ObjectRec {
    std::string name;
    std::string tag;
    bool active;
    int32_t parent;  // index of an earlier object; -1 for the root
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
  };
  struct CallRec {
    int32_t component;  // the target inside the prototype; -1: kept as bound
    std::string operation;
    size_t kept;  // index into keptCalls_ when component is -1
  };
  struct ComponentRec {
    std::unique_ptr<Component> (*make)();
    uint32_t object;
    bool enabled;
    uint32_t firstField, fieldCount;
    bool holdsCalls;
    uint32_t firstCall, callCount;
  };
  class Player;
  [[nodiscard]] Object* Resolve(const Target& t) const;

  std::vector<ObjectRec> objects_;
  std::vector<ComponentRec> components_;
  std::vector<FieldValue> fields_;
  std::vector<CallRec> calls_;
  std::vector<CallHolder::Bound> keptCalls_;
  int depth_ = 0;
  // Reused by every stamp, so a stamp only allocates what the new objects own.
  std::vector<GameObject*> madeObjects_;
  std::vector<Component*> madeComponents_;
  RefPtrs refScratch_;
};

}  // namespace eng
