/*
 * Adds up gear level, turns the total into a share of what the saved level needs, and passes that
 * share on through OnGearLevelAdded. The event waits for the fill tween to complete; without bar
 * pieces or a tween service it is raised at once.
 */
#include "game/pistons/MiniGameLevelController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenService.h"
#include "game/core/Data.h"

namespace game {

namespace {
constexpr float kBarTime = 0.25f;
}

void MiniGameLevelController::VisitFields(eng::FieldVisitor& v) {
  v.Field("gearNeedForFull", gearNeedForFull);
  v.Field("activateMat", activateMat);
}

float MiniGameLevelController::GearNeedForLevel(int level) {
  // Level 12 is band 2 and needs (2 * 0.25 + 1) * 50 = 75. From level 25 on the need stays at 112,
  // cut down from 112.5.
  const int band = std::clamp(level / 5, 0, 5);
  return float(int((float(band) * 0.25f + 1) * 50));
}

void MiniGameLevelController::Start() {
  gearNeedForFull = GearNeedForLevel(Data::Prefs().GetInt(Data::Level, 0));
}

void MiniGameLevelController::AddGearLevel(float level) {
  // Only the fraction is clamped, not the total: at 120 of 50, a later -30 leaves 90 and the bar
  // still full.
  currentGearlevel += level;
  float p = currentGearlevel / gearNeedForFull;
  // A need of 0 (a scene edit before the first frame) must not turn the bar into NaN.
  if (!std::isfinite(p)) p = currentGearlevel > 0 ? 1.0f : 0.0f;
  p = std::clamp(p, 0.0f, 1.0f);

  eng::GameObject* fill = gameObject()->Find("#1/#0/#0");
  eng::GameObject* rest = gameObject()->Find("#1/#0/#3");
  eng::TweenService* tweens = eng::TweenService::Current();
  if (!fill || !rest || !tweens) {
    if (!fill || !rest)
      eng::Log::Error("Gear machine " + gameObject()->Path() + " has no bar pieces at 1/0/0 and 1/0/3.");
    // The gate still unlocks without a bar to show it.
    OnGearLevelAdded.Raise(p, activateMat.get());
    return;
  }
  // The two pieces get shares 1 - p and p of kBarLength, so their target scales always add up to
  // the whole bar.
  tweens->ScaleX(rest->GetTransform(), (1 - p) * kBarLength, kBarTime)
      .SetEase(eng::Ease::Linear)
      .SetOwner(this);
  tweens->ScaleX(fill->GetTransform(), p * kBarLength, kBarTime)
      .SetEase(eng::Ease::Linear)
      .SetOwner(this)
      .OnComplete([this, p] { OnGearLevelAdded.Raise(p, activateMat.get()); });
}

}  // namespace game
