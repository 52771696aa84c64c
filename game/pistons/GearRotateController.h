#pragma once
#include "engine/scene/Component.h"
#include "engine/tween/TweenService.h"

namespace game {

// A prop gear that tumbles for as long as it is enabled.
class GearRotateController : public eng::Component {
 public:
  ENG_TYPE(GearRotateController)
  void OnEnable() override;
  void OnDisable() override;

 private:
  eng::Tween spin;
};

}  // namespace game
