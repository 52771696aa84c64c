/*
 * Declares the merge clicker's registration function; a forward declaration is enough for the
 * reference it takes.
 */
#pragma once

namespace eng {
class TypeRegistry;
}

namespace game {

void RegisterMergeClickerTypes(eng::TypeRegistry& r);

}  // namespace game
