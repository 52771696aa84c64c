#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace game {

// The level-completed moment: confetti in front of the camera and the money
// label counting up from the total the level started with to the saved total.
// The label ends on exactly the text the screen wrote, so what it shows once
// settled is the screen's own.
class RewardCountUp : public eng::Component {
 public:
  ENG_TYPE(RewardCountUp)
  void VisitFields(eng::FieldVisitor& v) override {
    v.Field("duration", duration);
    v.Field("confetti", confetti);
    v.Field("confettiDistance", confettiDistance);
  }
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  [[nodiscard]] bool IsCounting() const { return age_ >= 0; }

  float duration = 1;  // seconds
  eng::TemplateRef confetti;
  float confettiDistance = 7;  // in front of the camera

 private:
  void Shown();

  eng::Connection shown_;
  float from_ = 0, to_ = 0;
  float age_ = -1;  // below 0: not counting
  bool pending_ = false;
  std::string final_;
};

}  // namespace game
