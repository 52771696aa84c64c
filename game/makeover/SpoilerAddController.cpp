/*
 * Turns the clip event "ThrowSpolierEvent", or the operation of that name, into one static event
 * heard by every subscriber, whichever object raised it; the name is compared exactly, so a clip
 * must use this very spelling.
 */
#include "game/makeover/SpoilerAddController.h"

#include "engine/scene/GameObject.h"
#include "engine/world/Animator.h"

namespace game {

void SpoilerAddController::VisitOperations(eng::OperationVisitor& v) {
  v.Operation("ThrowSpolierEvent", [this] { ThrowSpolierEvent(); });
}

void SpoilerAddController::OnEnable() {
  if (auto* anim = gameObject()->GetComponent<eng::Animator>())
    clipEvents_ = anim->onEvent.Subscribe([this](const std::string& name) {
      if (name == "ThrowSpolierEvent") ThrowSpolierEvent();
    });
}

void SpoilerAddController::OnDisable() { clipEvents_.Disconnect(); }

void SpoilerAddController::ThrowSpolierEvent() {
  if (OnSpoilerAdd.SubscriberCount() > 0) OnSpoilerAdd.Raise();
}

}  // namespace game
