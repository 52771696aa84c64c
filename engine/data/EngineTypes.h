#pragma once
#include "engine/data/TypeRegistry.h"

namespace eng {

// The engine's own component and asset types.
void RegisterEngineTypes(TypeRegistry& registry);

}  // namespace eng
