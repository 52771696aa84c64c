#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace eng {

class Engine;
class GameObject;

// Child and component lists come from the block pool (most are one or two long).
using ObjectList = std::vector<GameObject*, PoolAllocator<GameObject*>>;
using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;

// A scene object: name, tag, active flag, transform, ordered children and
// components. Created and owned by the Engine; Destroy takes effect at the end
// of the frame.
class GameObject : public Object {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  [[nodiscard]] const std::string& Name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  [[nodiscard]] const std::string& Tag() const { return tag_; }
  void SetTag(std::string t);
  [[nodiscard]] bool CompareTag(std::string_view t) const { return tag_ == t; }

  [[nodiscard]] bool ActiveSelf() const { return activeSelf_; }
  [[nodiscard]] bool ActiveInHierarchy() const;
  // Activating runs the creation step of components that never had it, then
  // their enable step; deactivating runs the disable step at once.
  void SetActive(bool active);

  [[nodiscard]] Transform& GetTransform() { return transform_; }
  [[nodiscard]] const Transform& GetTransform() const { return transform_; }

  [[nodiscard]] GameObject* Parent() const { return parent_; }
  // Keeps the world pose when worldPositionStays is set (as a designer expects
  // when dragging an object under another).
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  [[nodiscard]] size_t ChildCount() const { return children_.size(); }
  // The child at index i, or none when out of range.
  [[nodiscard]] GameObject* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  [[nodiscard]] const ObjectList& Children() const { return children_; }
  // Room for n children, so a parent that fills up (a stack) does not allocate as it does.
  void ReserveChildren(size_t n) { children_.reserve(n); }
  // Position among the parent's children (among the roots for a root object).
  [[nodiscard]] size_t SiblingIndex() const;
  // Whether this object comes before other in a depth-first walk of the scene
  // (an object before its children); without counting siblings, so it costs
  // the objects' depth, not the scene's size.
  [[nodiscard]] bool IsBefore(const GameObject& other) const;
  // "UI/StartPanel/StartButton"; a root object's path is its name.
  [[nodiscard]] std::string Path() const;
  // Path relative to this object: names or "#n" child indices separated by
  // '/', "." for this object. None when nothing matches.
  [[nodiscard]] GameObject* Find(std::string_view path) const;

  template <class T, class... A>
  T* AddComponent(A&&... a) {
    return static_cast<T*>(AttachComponent(Component::Make<T>(std::forward<A>(a)...)));
  }
  Component* AttachComponent(std::unique_ptr<Component> c);
  [[nodiscard]] const ComponentList& Components() const { return components_; }

  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyPending_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // This object first, then its children depth first.
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T, class A>
  void GetComponentsInChildren(std::vector<T*, A>& out, bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (auto& c : components_)
      if (!c->destroyPending_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  [[nodiscard]] T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }

  [[nodiscard]] Engine& GetEngine() const { return engine_; }
  [[nodiscard]] bool DestroyPending() const { return destroyPending_; }
  [[nodiscard]] bool SurvivesSceneLoad() const { return dontDestroyOnLoad_; }
  // Rises with each object the engine makes.
  [[nodiscard]] uint64_t CreationOrder() const { return seq_; }

 private:
  friend class Engine;
  friend class Component;
  void RemoveChild(GameObject* c);
  void ActivateComponents();    // creation + enable for the active subtree
  void DeactivateComponents();  // disable for the subtree

  Engine& engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  bool dontDestroyOnLoad_ = false;
  bool building_ = false;   // being built by the loader: no life-cycle calls yet
  bool forgotten_ = false;  // torn down; freed by the engine's next reap
  uint64_t seq_ = 0;        // creation order, given by the engine
  // Given when the object joins a list of siblings, always at its end: so
  // sibling order is the order of these.
  uint64_t siblingKey_ = 0;
  size_t index_ = 0;  // its place in the engine's list of objects
  Transform transform_;
  GameObject* parent_ = nullptr;
  ObjectList children_;
  ComponentList components_;
};

}  // namespace eng
