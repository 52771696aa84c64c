#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "game/upgrades/UpgradeButtonController.h"

namespace game {

// Buys one object of `prefabObject` onto the first free merge-area holder.
// Enabled when the money covers the price and a merge-area holder is free;
// checked again when the money changes, when the area controller has
// collected its holders, and whenever an object is placed.
class AddObjectButtonController : public UpgradeButtonController {
 public:
  ENG_TYPE(AddObjectButtonController)
  void VisitFields(eng::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void CheckAvailability() override;
  void Upgrade() override;

  eng::TemplateRef prefabObject;

 private:
  bool reportedNoArea_ = false;
  eng::Connection moneyConnection_, areaConnection_, placedConnection_;
};

}  // namespace game
