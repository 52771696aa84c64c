#include "game/pistons/PistonTypes.h"

#include "engine/data/TypeRegistry.h"

namespace game {

void RegisterPistonTypes(eng::TypeRegistry& r) { (void)r; }

}  // namespace game
