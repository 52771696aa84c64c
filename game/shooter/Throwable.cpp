/*
 * Flies a pooled projectile and settles what it hits. MoveTowards sets damage and position and
 * starts a tween to the end point; the flight ends through Complete, either when the tween
 * finishes or when OnTriggerEnter meets a target that stops it. The target's tag picks the
 * reaction, and the damage set at launch goes to the piston, gate or gear machine. InPool tells a
 * resting projectile from a flying one.
 */
#include "game/shooter/Throwable.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenService.h"
#include "game/core/RunnerGameController.h"
#include "game/juice/EffectPool.h"
#include "game/pistons/MiniGameLevelController.h"
#include "game/pistons/PistonEvolveController.h"
#include "game/runner/GateController.h"

namespace game {

namespace {

// The caller names the sound as a pointer to member, so the controller is looked up and
// null-checked only here; without a controller nothing plays.
void PlayRunnerSound(eng::Ref<AudioEvent> RunnerGameController::*sound) {
  if (RunnerGameController* rgc = RunnerGameController::instance.get()) rgc->PlaySound((rgc->*sound).get());
}

// Reports a tagged target that lacks its component. Callers then return without Complete, so the
// shot flies on.
void Missing(const eng::GameObject* hit, const char* what) {
  eng::Log::Error(hit->Path() + " was hit by a projectile but has no " + what + ".");
}

}  // namespace

void Throwable::VisitFields(eng::FieldVisitor& v) {
  v.Field("damage", damage);
  v.Field("InPool", InPool);
}

void Throwable::SetPool(Pool* pool) {
  throwablePool = pool;
  // Counts as pooled from the start, so touches are ignored until InPool is cleared.
  InPool = true;
}

void Throwable::MoveTowards(glm::vec3 startPos, glm::vec3 endPos, float speed, float shotDamage,
                            eng::Ease easeType, bool shouldKillTweens) {
  eng::TweenService* tweens = eng::TweenService::Current();
  eng::Transform& t = transform();
  // Needed when a projectile is launched while still moving: two Move tweens would pull at the
  // same transform.
  if (shouldKillTweens && tweens) tweens->KillAll(t);
  damage = shotDamage;
  // Placed before the tween is made, because a speed-based tween takes its time from the distance:
  // 25 units at speed 40 last 0.625 seconds.
  t.SetPosition(startPos);
  // Without tweens the shot could never arrive, so it ends at once instead of hanging at the
  // muzzle.
  if (!tweens) {
    Complete();
    return;
  }
  // Owned by the transform's object: returning the projectile kills it, so a
  // flight cut short by a hit never completes a second time.
  tweens->Move(t, endPos, speed).SetSpeedBased().SetEase(easeType).OnComplete([this] { Complete(); });
}

void Throwable::OnTriggerEnter(eng::Collider* other) {
  eng::GameObject* go = other ? other->gameObject() : nullptr;
  // Touches reported while the projectile is pooled must not deal damage.
  if (!go || InPool) return;
  const glm::vec3 at = transform().Position();
  if (go->CompareTag("Obstacle")) {
    // A shot stops on a block but takes nothing off it: a dull thud, no sparks.
    EffectPool::Play("ShotBlocked", at);
    Complete();
  }
  if (go->CompareTag("Piston")) {
    eng::GameObject* parent = go->Parent();
    PistonEvolveController* piston = parent ? parent->GetComponent<PistonEvolveController>() : nullptr;
    if (!piston) {
      Missing(go, "PistonEvolveController on its parent");
      return;
    }
    // A full piston lets shots through; they end at their range.
    if (piston->isGearFull) return;
    PlayRunnerSound(&RunnerGameController::skarnSound);
    // The amount filled is the shot's damage, so a shot with power 2 passes on 2.
    piston->GearFiller(damage);
    EffectPool::Play("HitSparks", at);
    Complete();
  } else if (go->CompareTag("Gate")) {
    GateController* gate = go->GetComponent<GateController>();
    if (!gate) {
      Missing(go, "GateController");
      return;
    }
    PlayRunnerSound(&RunnerGameController::shootGateSound);
    gate->BuffGateAmount(damage);
    EffectPool::Play("HitSparks", at);
    Complete();
  } else if (go->CompareTag("PassiveGate") || go->CompareTag("ActiveGate")) {
    // look -> tier -> car-choice gate -> gear machine
    eng::GameObject* machine =
        go->Parent() && go->Parent()->Parent() ? go->Parent()->Parent()->Parent() : nullptr;
    // Each parent step above is checked, so a target nested less deeply gives null here and ends
    // in the report below.
    MiniGameLevelController* bar = machine ? machine->GetComponent<MiniGameLevelController>() : nullptr;
    if (!bar) {
      Missing(go, "MiniGameLevelController three levels up");
      return;
    }
    bar->AddGearLevel(damage);
    EffectPool::Play("HitSparks", at);
    Complete();
  }
}

}  // namespace game
