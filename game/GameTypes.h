#pragma once
#include "engine/data/TypeRegistry.h"

namespace game {

// Every component and asset type the game's content may name (engine types included).
void RegisterGameTypes(eng::TypeRegistry& registry);

}  // namespace game
