#pragma once
#include <string>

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

  // Routines hosted here end with this component, or when its object is
  // deactivated. A routine runs at once up to its first wait.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool started_ = false;
  bool destroyPending_ = false;
};

}  // namespace eng
