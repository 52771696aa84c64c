#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/data/FieldVisitor.h"
#include "engine/ui/Text.h"
#include "game/core/Singleton.h"
#include "game/runner/GateBuffType.h"

namespace game {

// The "+5 POWER" that a taken gate sends up: a world label pops above the gate,
// rises, then flies to the HUD corner at `hudPoint` (fractions of the screen,
// from the bottom left) and fades. `count` labels are built up front and
// reused in turn, so a gate pass builds nothing.
class FloatingLabels : public Singleton<FloatingLabels> {
 public:
  ENG_TYPE(FloatingLabels)
  void VisitFields(eng::FieldVisitor& v) override {
    v.RangeField("count", count, 1, 16);
    v.Field("fontSize", fontSize);
    v.Field("rise", rise);
    v.Field("riseTime", riseTime);
    v.Field("flyTime", flyTime);
    v.Field("hudPoint", hudPoint);
    v.Field("hudDistance", hudDistance);
    v.Field("positiveColor", positiveColor);
    v.Field("negativeColor", negativeColor);
    v.Field("outline", outline);
  }
  void Awake() override;
  void Update() override;

  // "+5 POWER" from a gate at `at` (its foot).
  void ShowGate(GateBuffType type, float amount, glm::vec3 at);
  static void Gate(GateBuffType type, float amount, glm::vec3 at);
  // Labels in the air.
  [[nodiscard]] int Flying() const;

  int count = 4;
  float fontSize = 6;
  float rise = 1.5f;       // world units, over riseTime
  float riseTime = 0.45f;  // seconds
  float flyTime = 0.5f;
  glm::vec2 hudPoint{0.5f, 0.93f};
  float hudDistance = 6;  // how far in front of the camera the flight ends
  glm::vec4 positiveColor{1, 0.92f, 0.3f, 1};
  glm::vec4 negativeColor{1, 0.35f, 0.3f, 1};
  float outline = 5;  // the labels' dark rim, in raster pixels, so they read over the road and the sky

 private:
  struct Label {
    eng::Ref<eng::Text> text;
    glm::vec3 start{0};
    glm::vec4 color{1};
    float age = -1;  // below 0: resting
  };
  std::vector<Label> labels_;
  size_t next_ = 0;
};

}  // namespace game
