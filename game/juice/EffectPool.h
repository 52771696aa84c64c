#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/FieldVisitor.h"
#include "engine/world/ParticleEffect.h"
#include "game/core/Singleton.h"

namespace game {

// Prebuilt copies of the short effects (gate bursts, hit sparks, crash debris,
// confetti). Burst moves the next copy of a template to a point and plays every
// particle effect in it, so a busy stretch of track builds no objects and
// allocates nothing. Copies take turns; when all are in the air the oldest
// starts again. Effects only add to the picture: nothing here touches play.
//
//   {"type": "EffectPool", "effects": ["GateBurst", "HitSparks"], "copies": 4}
class EffectPool : public Singleton<EffectPool> {
 public:
  ENG_TYPE(EffectPool)
  void VisitFields(eng::FieldVisitor& v) override {
    v.Field("effects", effects);
    v.RangeField("copies", copies, 1, 16);
  }
  void Awake() override;

  // False when the template is not pooled here (the caller may build one).
  bool Burst(std::string_view name, glm::vec3 at);
  // On the scene's pool; false without one.
  static bool Play(std::string_view name, glm::vec3 at);
  // Trembles the main camera's rig, when it has one.
  static void ShakeCamera(float amplitude, float seconds);

  std::vector<eng::TemplateRef> effects;
  int copies = 4;

 private:
  struct Copy {
    eng::Ref<eng::GameObject> root;
    size_t firstEffect = 0, effectCount = 0;
  };
  struct Kind {
    std::string name;
    size_t firstCopy = 0, copyCount = 0, next = 0;
  };
  std::vector<Kind> kinds_;
  std::vector<Copy> copies_;
  std::vector<eng::Ref<eng::ParticleEffect>> effects_;
};

}  // namespace game
