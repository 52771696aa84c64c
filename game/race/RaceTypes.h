/*
 * Declares the function that registers the race components with a registry.
 */
#pragma once

namespace eng {
class TypeRegistry;
}

namespace game {

void RegisterRaceTypes(eng::TypeRegistry& r);

}  // namespace game
