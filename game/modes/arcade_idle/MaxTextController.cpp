/*
 * Puts the label at its parent's world position plus a fixed offset each frame; without a parent
 * it is left alone.
 */
#include "game/modes/arcade_idle/MaxTextController.h"

#include "engine/scene/GameObject.h"

namespace game {

void MaxTextController::Start() { playerTransform = gameObject()->Parent(); }

void MaxTextController::Update() {
  if (!playerTransform) return;
  transform().SetPosition(playerTransform->GetTransform().Position() + glm::vec3(0, 2.5f, -2));
  transform().SetRotation(glm::quat(1, 0, 0, 0));
}

}  // namespace game
