/*
 * Turns each endurance event received while enabled into a fill ratio on the Image of the same
 * object.
 */
#include "game/race/EnduranceBarController.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/runner/PlayerController.h"

namespace game {

void EnduranceBarController::OnEnable() {
  enduranceConnection_ = PlayerController::OnEnduranceDecrease.Subscribe(
      [this](float endurance, float maxEndurance) { ChangeFillAmount(endurance, maxEndurance); });
}

void EnduranceBarController::OnDisable() { enduranceConnection_.Disconnect(); }

// With 30 of 120 left, the image is filled to 0.25.
void EnduranceBarController::ChangeFillAmount(float endurance, float maxEndurance) {
  auto* image = gameObject()->GetComponent<eng::Image>();
  if (!image) {
    // The flag is not cleared again, so a missing Image is logged once, not at each event.
    if (!reportedNoImage_)
      eng::Log::Error("EnduranceBarController " + gameObject()->Path() + ": no Image on the object to fill");
    reportedNoImage_ = true;
    return;
  }
  // No maximum yet means no endurance to show; the image keeps the ratio within 0..1.
  image->SetFillAmount(maxEndurance > 0 ? endurance / maxEndurance : 0.0f);
}

}  // namespace game
