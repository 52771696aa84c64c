#pragma once
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"

namespace game {

// A level progress bar with the current and the next level number. Its fill
// (child 0's image) follows value / maxValue every frame, capped at 1.
class LevelSliderController : public eng::Component {
 public:
  ENG_TYPE(LevelSliderController)
  void VisitFields(eng::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  eng::Ref<eng::GameObject> currentLevelText;
  eng::Ref<eng::GameObject> nextLevelText;
  // Full scale and current value of every level slider; the game controller
  // zeroes value when a level is completed or failed.
  static inline float maxValue = 1;
  static inline float value = 0;
  eng::Ref<eng::Image> slideFiller;

  // What the fill shows for value and maxValue: 0..1.
  [[nodiscard]] static float FillFor(float value, float maxValue);
};

}  // namespace game
