#pragma once
#include "engine/scene/Component.h"

namespace game {

// Fits its UI rectangle to the device's safe area, once, when created: the
// anchors become the safe area's corners as fractions of the screen. Later
// changes of the safe area or orientation are not followed.
class SafeAreaFitter : public eng::Component {
 public:
  ENG_TYPE(SafeAreaFitter)
  void Awake() override;
};

}  // namespace game
