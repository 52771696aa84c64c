#pragma once
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace game {

// The shootable part of a piston: every hit lights one gear of the shown
// variant's stack and adds the hit's damage to the piston's power; the last
// gear sends the piston off to the gear machine.
class PistonEvolveController : public eng::Component {
 public:
  ENG_TYPE(PistonEvolveController)
  void VisitFields(eng::FieldVisitor& v) override;
  void Start() override;

  // One projectile hit (the projectile skips full pistons).
  void GearFiller(float damage);
  void AddLevel(float power);
  void ChangeText(int level);
  void PistonActivater(int variant);

  float currentLevel = 1;
  int index = 0;
  bool isGearFull = false;
  int gearIndex = 0;
};

}  // namespace game
