#include "game/race/RaceTypes.h"

#include "engine/data/TypeRegistry.h"

namespace game {

void RegisterRaceTypes(eng::TypeRegistry& r) { (void)r; }

}  // namespace game
