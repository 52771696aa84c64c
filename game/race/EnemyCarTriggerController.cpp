/*
 * Handles a rival's two kinds of contact. Touching a collider tagged MoneyTrigger collects 1
 * through the GameController, if there is one. A crash plays its effects, switches off the box
 * collider, shrinks the rival and then destroys its parent, or the rival itself if it has none.
 */
#include "game/race/EnemyCarTriggerController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenService.h"
#include "game/core/GameController.h"
#include "game/juice/EffectPool.h"

namespace game {

void EnemyCarTriggerController::OnTriggerEnter(eng::Collider* other) {
  eng::GameObject* go = other ? other->gameObject() : nullptr;
  if (!go || !go->CompareTag("MoneyTrigger")) return;
  eng::Log::Info("1 para eklendi");
  if (GameController* gc = GameController::instance.get()) gc->Collect(gameObject(), 1, true, false);
}

void EnemyCarTriggerController::CrashedCar(eng::GameObject* /*carTransform*/) {
  // Two of the car's colliders can meet us in one step: shrink once.
  if (crashed_) return;
  crashed_ = true;
  EffectPool::Play("CrashDebris", transform().Position());
  EffectPool::ShakeCamera(kShakeAmplitude, kShakeTime);
  // Off before the shrink starts, so the box takes no part in contacts during the 0.25 seconds the
  // rival is still there.
  if (auto* box = gameObject()->GetComponent<eng::BoxCollider>()) box->SetEnabled(false);
  if (eng::GameObject* effect = gameObject()->GetChild(3)) {
    effect->SetActive(true);
    // Left in the scene so the burst outlives the rival.
    effect->SetParent(nullptr, true);
  }
  eng::GameObject* follower = gameObject()->Parent() ? gameObject()->Parent() : gameObject();
  eng::TweenService* tweens = eng::TweenService::Current();
  if (!tweens) {
    GetEngine().Destroy(follower);
    return;
  }
  eng::Engine* engine = &GetEngine();
  // The object may be gone by the time the tween ends, so the callback holds a Ref and tests it
  // before Destroy.
  eng::Ref<eng::GameObject> doomed(follower);
  tweens->Scale(transform(), kShrinkScale, kShrinkTime).OnComplete([engine, doomed] {
    if (eng::GameObject* g = doomed.get()) engine->Destroy(g);
  });
}

}  // namespace game
