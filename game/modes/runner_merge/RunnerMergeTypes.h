/*
 * Declares the registration call for the runner merge mode; TypeRegistry is only forward-declared.
 */
#pragma once

namespace eng {
class TypeRegistry;
}

namespace game {

void RegisterRunnerMergeTypes(eng::TypeRegistry& r);

}  // namespace game
