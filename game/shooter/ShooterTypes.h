/*
 * Declares the registration call for the shooting components; the registry is only
 * forward-declared.
 */
#pragma once

namespace eng {
class TypeRegistry;
}

namespace game {

void RegisterShooterTypes(eng::TypeRegistry& r);

}  // namespace game
