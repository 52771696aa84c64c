#include "game/runner/MoneyCollectableController.h"

#include "engine/scene/GameObject.h"
#include "game/core/RunnerGameController.h"

namespace game {

void MoneyCollectableController::MoneyCollected() {
  // Two colliders of the car can touch in one frame: the first one wins.
  if (collected_) return;
  collected_ = true;
  if (!boxCollider) boxCollider = gameObject()->GetComponent<eng::BoxCollider>();
  if (boxCollider) boxCollider->SetEnabled(false);
  if (GameController* gc = GameController::instance.get()) gc->Collect(gameObject(), moneyAmount, true, true);
  if (RunnerGameController* rgc = RunnerGameController::instance.get())
    rgc->PlaySound(rgc->collectableSound.get());
}

}  // namespace game
