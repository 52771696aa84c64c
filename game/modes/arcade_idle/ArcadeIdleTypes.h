/*
 * Declares the single call that makes the arcade idle types known.
 */
#pragma once

namespace eng {
class TypeRegistry;
}

namespace game {

void RegisterArcadeIdleTypes(eng::TypeRegistry& r);

}  // namespace game
