/*
 * Declares one registration function; the forward-declared TypeRegistry is enough for its
 * reference parameter.
 */
#pragma once

namespace eng {
class TypeRegistry;
}

namespace game {

void RegisterPistonTypes(eng::TypeRegistry& r);

}  // namespace game
