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

void Component::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (!gameObject_ || gameObject_->building_ || destroyPending_ || !gameObject_->ActiveInHierarchy()) return;
  if (on) {
    if (!awoken_) {
      awoken_ = true;
      Awake();
    }
    if (enabled_ && !enableCalled_ && gameObject_->ActiveInHierarchy()) {
      enableCalled_ = true;
      OnEnable();
    }
  } else if (enableCalled_) {
    enableCalled_ = false;
    OnDisable();
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  return GetEngine().StartRoutine(this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) { GetEngine().StopRoutine(id); }
void Component::StopAllRoutines() { GetEngine().StopAllRoutines(this); }

}  // namespace eng
