/*
 * Switches a component on and off, and reaches the transform, the engine and its routines through
 * the owning object, so gameObject_ must be set before those calls.
 */
#include "engine/scene/Component.h"

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

namespace eng {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->GetTransform(); }
Engine& Component::GetEngine() const { return gameObject_->GetEngine(); }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyPending_ && gameObject_ && gameObject_->ActiveInHierarchy();
}

void Component::MarkEnabled(bool on) {
  enableCalled_ = on;
  gameObject_->GetEngine().EnableChanged(this);
}

void Component::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (gameObject_) gameObject_->GetEngine().Touch();  // a canvas switched: the UI order changes
  // On an object being built or inactive only the flag changes; ActivateComponents reads it later.
  if (!gameObject_ || gameObject_->building_ || destroyPending_ || !gameObject_->ActiveInHierarchy()) return;
  if (on) {
    if (!awoken_) {
      awoken_ = true;
      Awake();
    }
    // Awake may have switched the component or its object, so the state is tested again;
    // enableCalled_ prevents a second OnEnable.
    if (enabled_ && !enableCalled_ && gameObject_->ActiveInHierarchy()) {
      MarkEnabled(true);
      OnEnable();
    }
  } else if (enableCalled_) {
    MarkEnabled(false);
    OnDisable();
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  return GetEngine().StartRoutine(this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) { GetEngine().StopRoutine(id); }
void Component::StopAllRoutines() { GetEngine().StopAllRoutines(this); }

}  // namespace eng
