#pragma once
#include <string>
#include <vector>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace eng {
class Image;
}

namespace game {

// The piston-progress slider: a quarter more each time it is shown; when full
// it empties and the next piston level unlocks.
class ProgressSliderController : public eng::Component {
 public:
  ENG_TYPE(ProgressSliderController)
  void VisitFields(eng::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static constexpr float kStep = 0.25f;
  static constexpr float kFillTime = 0.5f;

  // Picture names, one per piston level.
  std::vector<std::string> sprites;

 private:
  void SetSprites();
  void Fill();
  eng::Image* Bar() const;
};

}  // namespace game
