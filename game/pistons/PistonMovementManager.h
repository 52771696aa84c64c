#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

// The piston's trip to the gear machine: slide into the machine's lane, run
// along the track to it, hand over the power, vanish.
class PistonMovementManager : public eng::Component {
 public:
  ENG_TYPE(PistonMovementManager)
  void OnEnable() override;
  void OnDisable() override;

  void TargetDetected(eng::Transform* detectedTarget);
  // Safe to call more than once: only the first call travels and delivers.
  // With no gear machine announced, the piston slides out, logs an error and
  // is removed without delivering.
  void Movement();

  [[nodiscard]] bool IsMoving() const { return isMoving; }
  [[nodiscard]] eng::Transform* Target() const { return target ? &target->GetTransform() : nullptr; }

 private:
  void RunToTarget();
  void Deliver();

  // The gear machine's object: a Ref, so a machine gone meanwhile reads as none.
  eng::Ref<eng::GameObject> target;
  bool isMoving = false;
  eng::Connection targetConnection;
};

}  // namespace game
