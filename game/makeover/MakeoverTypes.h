/*
 * Declares the makeover registration call, needing only a forward-declared registry.
 */
#pragma once

namespace eng {
class TypeRegistry;
}

namespace game {

void RegisterMakeoverTypes(eng::TypeRegistry& r);

}  // namespace game
