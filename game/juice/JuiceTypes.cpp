/*
 * Makes the juice components known to the type registry by registering each of them in one call.
 */
#include "game/juice/JuiceTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/juice/EffectPool.h"
#include "game/juice/FloatingLabels.h"
#include "game/juice/RewardCountUp.h"

namespace game {

void RegisterJuiceTypes(eng::TypeRegistry& r) {
  r.RegisterComponent<EffectPool>();
  r.RegisterComponent<FloatingLabels>();
  r.RegisterComponent<RewardCountUp>();
}

}  // namespace game
