#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

// Declares a component or asset class's content type name (the "type" key in
// content files) and its TypeName override.
#define ENG_TYPE(Name)                            \
  static constexpr const char* kTypeName = #Name; \
  [[nodiscard]] const char* TypeName() const override { return kTypeName; }
// For abstract bases that references may name.
#define ENG_BASE_TYPE(Name) static constexpr const char* kTypeName = #Name;

namespace eng {

class GameObject;
class Transform;
class FieldVisitor;
class OperationVisitor;
class Engine;
class Collider;

// The frame passes a component type has code for; the engine keeps a
// component only in the lists of its own passes.
enum PassBits : uint8_t {
  kStartPass = 1,
  kFixedUpdatePass = 2,
  kUpdatePass = 4,
  kLateUpdatePass = 8,
  kEveryPass = 15,
};

// A behaviour attached to a scene object. The engine calls the hooks below at
// fixed moments of the frame (see Engine.h for the order). Subclasses declare
// their editor-set fields once in VisitFields; the loader, the lint tool and
// the developer editor all go through it. VisitOperations lists, the same way,
// what a scene may bind a button to.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  [[nodiscard]] virtual const char* TypeName() const = 0;

  // A new T that knows which passes it has code for. Components made any other
  // way are called in every pass (their hooks may be the empty defaults).
  template <class T, class... A>
  [[nodiscard]] static std::unique_ptr<T> Make(A&&... a) {
    auto c = std::make_unique<T>(std::forward<A>(a)...);
    static_cast<Component&>(*c).passes_ = PassesOf<T>();
    static_cast<Component&>(*c).hearsContacts_ = ContactCallsOf<T>();
    return c;
  }
  // Read from the type, once, at compile time: &T::Update names Component's
  // own hook unless T or a base between overrides it.
  template <class T>
  [[nodiscard]] static constexpr uint8_t PassesOf() {
    using Hook = void (Component::*)();
    uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Start), Hook>) m |= kStartPass;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Hook>) m |= kFixedUpdatePass;
    if constexpr (!std::is_same_v<decltype(&T::Update), Hook>) m |= kUpdatePass;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Hook>) m |= kLateUpdatePass;
    return m;
  }
  [[nodiscard]] uint8_t Passes() const { return passes_; }
  // Whether T (or a base between) has code for a trigger contact call: the
  // physics dispatch passes over the many components that have none.
  template <class T>
  [[nodiscard]] static constexpr bool HearsContacts() {
    return ContactCallsOf<T>() != 0;
  }
  // Which of the three T has code for (kEnterCall, kStayCall, kExitCall); a
  // collider's own empty hooks count as none.
  enum ContactCall : uint8_t { kEnterCall = 1, kStayCall = 2, kExitCall = 4 };
  template <class T>
  [[nodiscard]] static constexpr uint8_t ContactCallsOf() {
    auto has = [](auto hook) {
      return !std::is_same_v<decltype(hook), void (Component::*)(Collider*)> &&
             !std::is_same_v<decltype(hook), void (Collider::*)(Collider*)>;
    };
    return uint8_t((has(&T::OnTriggerEnter) ? kEnterCall : 0) | (has(&T::OnTriggerStay) ? kStayCall : 0) |
                   (has(&T::OnTriggerExit) ? kExitCall : 0));
  }
  [[nodiscard]] bool HearsContacts() const { return hearsContacts_ != 0; }
  [[nodiscard]] uint8_t ContactCalls() const { return hearsContacts_; }
  virtual void VisitFields(FieldVisitor&) {}
  // The public no-argument operations content may call (a button's "calls").
  virtual void VisitOperations(OperationVisitor&) {}

  // Life cycle, in the order the engine calls them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter(Collider*) {}
  virtual void OnTriggerStay(Collider*) {}
  virtual void OnTriggerExit(Collider*) {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  // On a live copy, once its fields are copied and before its creation step:
  // takes over what the fields do not hold and a copy must not share.
  virtual void OnCopied(const Component& /*original*/) {}

  [[nodiscard]] GameObject* gameObject() const { return gameObject_; }
  [[nodiscard]] Transform& transform() const;
  [[nodiscard]] Engine& GetEngine() const;

  // The designer's enabled switch; the component only runs while it is set and
  // its object is active in the hierarchy.
  [[nodiscard]] bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  [[nodiscard]] bool IsActiveAndEnabled() const;
  // Destroy was asked for; it goes at the end of the frame.
  [[nodiscard]] bool DestroyPending() const { return destroyPending_; }
  // Rises with each component the engine registers; the passes run in this order.
  [[nodiscard]] uint64_t CreationOrder() const { return seq_; }

  // Routines hosted here end with this component, or when its object is
  // deactivated. A routine runs at once up to its first wait.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

 private:
  friend class GameObject;
  friend class Engine;
  void MarkEnabled(bool on);  // sets enableCalled_ and tells the engine's pass lists
  GameObject* gameObject_ = nullptr;
  uint64_t seq_ = 0;  // creation order, given by the engine
  uint8_t passes_ = kEveryPass;
  uint8_t hearsContacts_ = kEnterCall | kStayCall | kExitCall;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool started_ = false;
  bool destroyPending_ = false;
};

}  // namespace eng
