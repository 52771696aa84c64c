/*
 * Declares the juice registration call, needing only a forward-declared registry.
 */
#pragma once

namespace eng {
class TypeRegistry;
}

namespace game {

void RegisterJuiceTypes(eng::TypeRegistry& r);

}  // namespace game
