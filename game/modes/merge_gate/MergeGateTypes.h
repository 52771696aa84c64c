/*
 * Declares the single call that registers the merge gate mode's components.
 */
#pragma once

namespace eng {
class TypeRegistry;
}

namespace game {

void RegisterMergeGateTypes(eng::TypeRegistry& r);

}  // namespace game
