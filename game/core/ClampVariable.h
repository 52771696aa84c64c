#pragma once
#include "engine/data/FieldVisitor.h"

namespace game {

// A shared range (the car's sideways limits).
class ClampVariable : public eng::Asset {
 public:
  ENG_TYPE(ClampVariable)
  void VisitFields(eng::FieldVisitor& v) override {
    v.Field("Id", Id);
    v.Field("MaxValue", MaxValue);
    v.Field("MinValue", MinValue);
  }
  int Id = 0;
  float MaxValue = 0;
  float MinValue = 0;
};

}  // namespace game
