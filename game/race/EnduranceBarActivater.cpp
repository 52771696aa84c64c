/*
 * Waits for the race start event while enabled and then activates child 0. Nothing here hides the
 * bar again, and a race start raised while this component is disabled is missed.
 */
#include "game/race/EnduranceBarActivater.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/runner/PlayerController.h"

namespace game {

void EnduranceBarActivater::OnEnable() {
  raceStartConnection_ = PlayerController::OnRaceStart.Subscribe([this] { BarActivater(); });
}

void EnduranceBarActivater::OnDisable() { raceStartConnection_.Disconnect(); }

void EnduranceBarActivater::BarActivater() {
  if (eng::GameObject* bar = gameObject()->GetChild(0))
    bar->SetActive(true);
  else
    eng::Log::Error("EnduranceBarActivater " + gameObject()->Path() + ": no child 0 to show as the bar");
}

}  // namespace game
