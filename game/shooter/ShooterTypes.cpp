#include "game/shooter/ShooterTypes.h"

#include "engine/data/TypeRegistry.h"

namespace game {

void RegisterShooterTypes(eng::TypeRegistry& r) { (void)r; }

}  // namespace game
