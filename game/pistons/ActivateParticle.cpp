/*
 * Waits for the race start while enabled, then switches on the object's first child; nothing here
 * switches it off again.
 */
#include "game/pistons/ActivateParticle.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/runner/PlayerController.h"

namespace game {

void ActivateParticle::OnEnable() {
  raceStartConnection = PlayerController::OnRaceStart.Subscribe([this] { Activate(); });
}

// The handler captures this, so the subscription must not outlast the enabled state.
void ActivateParticle::OnDisable() { raceStartConnection.Disconnect(); }

void ActivateParticle::Activate() {
  if (eng::GameObject* effect = gameObject()->GetChild(0))
    effect->SetActive(true);
  else
    eng::Log::Error("ActivateParticle on " + gameObject()->Path() + " has no child 0 to switch on.");
}

}  // namespace game
