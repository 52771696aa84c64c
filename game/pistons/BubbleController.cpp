/*
 * Counts the landings reported by the particle effect on its own object and spawns the bubble
 * template at the landing point of every tenth. OnEnable finds the effect and subscribes, and
 * OnDisable disconnects. The count is kept across both.
 */
#include "game/pistons/BubbleController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/world/ParticleEffect.h"

namespace game {

void BubbleController::VisitFields(eng::FieldVisitor& v) { v.Field("bubble", bubble); }

void BubbleController::OnEnable() {
  particleSystem = gameObject()->GetComponent<eng::ParticleEffect>();
  if (!particleSystem) {
    eng::Log::Error("BubbleController on " + gameObject()->Path() + " has no particle effect on its object.");
    return;
  }
  collisionConnection = particleSystem->onParticleCollision.Subscribe(
      [this](eng::GameObject*, glm::vec3 point) { OnParticleCollision(point); });
}

void BubbleController::OnDisable() { collisionConnection.Disconnect(); }

void BubbleController::OnParticleCollision(glm::vec3 point) {
  // Counting comes before the test, so landings 10, 20 and 30 spawn a bubble and the first nine do
  // not.
  ++index;
  // One bubble per ten landings keeps the count of spawned objects low.
  if (index % 10 != 0) return;
  if (!bubble.IsSet()) {
    eng::Log::Error("BubbleController on " + gameObject()->Path() + " has no bubble template.");
    return;
  }
  GetEngine().Instantiate(bubble.name, point, glm::quat(1, 0, 0, 0), gameObject());
}

}  // namespace game
