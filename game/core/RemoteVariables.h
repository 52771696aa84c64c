#pragma once
#include "engine/scene/Component.h"

namespace game {

// Copies the remote configuration into statics once per run and survives
// scene loads; a later duplicate destroys its whole object.
class RemoteVariables : public eng::Component {
 public:
  ENG_TYPE(RemoteVariables)
  void Awake() override;
  static void SetRemoteVariables();

  static inline int interstitialWaitTime = 120;
  static inline int interstitial_start_level = 1;
  static inline bool show_economy_button = false;

 private:
  static inline eng::Ref<RemoteVariables> instance;
};

}  // namespace game
