/*
 * Shifts the material's x offset by frame time, so the pace holds at any frame rate.
 */
#include "game/runner/BandTextureMover.h"

#include "engine/core/Engine.h"

namespace game {

void BandTextureMover::Update() {
  if (bandMat) bandMat->mainTextureOffset.x -= GetEngine().GetTime().deltaTime * speed;
}

}  // namespace game
