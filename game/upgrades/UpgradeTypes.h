/*
 * Forward-declares the registry, so that callers of the registration need not include its header
 * here.
 */
#pragma once

namespace eng {
class TypeRegistry;
}

namespace game {

void RegisterUpgradeTypes(eng::TypeRegistry& r);

}  // namespace game
