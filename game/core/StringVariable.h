#pragma once
#include <string>
#include <vector>

#include "engine/data/FieldVisitor.h"

namespace game {

// Shared tunable record: every component naming this asset reads and writes the same value.
class StringVariable : public eng::Asset {
 public:
  ENG_TYPE(StringVariable)
  void VisitFields(eng::FieldVisitor& v) override {
    v.Field("Id", Id);
    v.Field("Value", Value);
  }
  int Id = 0;
  std::string Value{};
};

}  // namespace game
