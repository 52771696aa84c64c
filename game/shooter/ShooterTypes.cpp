/*
 * Registers the three shooting components with the engine's type registry in one call, so callers
 * need not include their headers.
 */
#include "game/shooter/ShooterTypes.h"

#include "engine/data/TypeRegistry.h"
#include "game/shooter/Shooter.h"
#include "game/shooter/Throwable.h"
#include "game/shooter/ThrowablePoolManager.h"

namespace game {

void RegisterShooterTypes(eng::TypeRegistry& r) {
  r.RegisterComponent<Shooter>();
  r.RegisterComponent<ThrowablePoolManager>();
  r.RegisterComponent<Throwable>();
}

}  // namespace game
