#pragma once
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/world/Material.h"

namespace game {

// Scrolls a conveyor band's texture sideways, `speed` texture units per second.
class BandTextureMover : public eng::Component {
 public:
  ENG_TYPE(BandTextureMover)
  void VisitFields(eng::FieldVisitor& v) override {
    v.Field("bandMat", bandMat);
    v.Field("speed", speed);
  }
  void Update() override;

  eng::Ref<eng::Material> bandMat;
  float speed = 1;
};

}  // namespace game
