#pragma once
#include <glm/glm.hpp>

#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace eng {
class ParticleEffect;
}

namespace game {

// Leaves a bubble where every tenth particle of the emitter on its object lands.
class BubbleController : public eng::Component {
 public:
  ENG_TYPE(BubbleController)
  void VisitFields(eng::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  void OnParticleCollision(glm::vec3 point);
  [[nodiscard]] int CollisionCount() const { return index; }

  eng::TemplateRef bubble;

 private:
  eng::ParticleEffect* particleSystem = nullptr;
  int index = 0;
  eng::Connection collisionConnection;
};

}  // namespace game
