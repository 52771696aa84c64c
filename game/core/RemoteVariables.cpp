/*
 * Loads three remote settings on the first Awake and keeps that object across scenes; a later copy
 * leaves them untouched.
 */
#include "game/core/RemoteVariables.h"

#include "engine/core/Engine.h"

namespace game {

void RemoteVariables::Awake() {
  if (instance) {
    GetEngine().Destroy(gameObject());
    return;
  }
  SetRemoteVariables();
  instance = this;
  GetEngine().DontDestroyOnLoad(gameObject());
}

void RemoteVariables::SetRemoteVariables() {
  const eng::Analytics& a = eng::Engine::Current()->GetAnalytics();
  // The fallbacks repeat the initial values in the class; change both together.
  interstitialWaitTime = a.GetRemoteInt("interstitial_wait_time", 120);
  interstitial_start_level = a.GetRemoteInt("interstitial_start_level", 1);
  show_economy_button = a.GetRemoteBool("show_economy_button", false);
}

}  // namespace game
