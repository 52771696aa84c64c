/*
 * Registers the eleven race components with the type registry passed in. Their headers are
 * included because each class is named as a template argument.
 */
#include "game/race/RaceTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/race/CameraController.h"
#include "game/race/EnduranceBarActivater.h"
#include "game/race/EnduranceBarController.h"
#include "game/race/EnemyCarStarter.h"
#include "game/race/EnemyCarTriggerController.h"
#include "game/race/EnemyCarsSpeedController.h"
#include "game/race/FollowCar.h"
#include "game/race/ProgressSliderController.h"
#include "game/race/RaceManager.h"
#include "game/race/RankTextController.h"
#include "game/race/cameraRotateAroundTarget.h"

namespace game {

// Keeps no hold of the registry. A new race component needs its include above and its own line
// here; no call uses the result of another.
void RegisterRaceTypes(eng::TypeRegistry& r) {
  r.RegisterComponent<EnemyCarsSpeedController>();
  r.RegisterComponent<EnemyCarStarter>();
  r.RegisterComponent<EnemyCarTriggerController>();
  r.RegisterComponent<RaceManager>();
  r.RegisterComponent<RankTextController>();
  r.RegisterComponent<CameraController>();
  r.RegisterComponent<FollowCar>();
  r.RegisterComponent<cameraRotateAroundTarget>();
  r.RegisterComponent<EnduranceBarActivater>();
  r.RegisterComponent<EnduranceBarController>();
  r.RegisterComponent<ProgressSliderController>();
}

}  // namespace game
