#pragma once
#include <string_view>

#include "engine/data/FieldVisitor.h"

namespace game {

// What a numeric gate gives; stored as its integer in content.
enum class GateBuffType { Speed = 0, Power = 1, Range = 2, FireRate = 3 };

}  // namespace game

template <>
struct eng::EnumTraits<game::GateBuffType> {
  static constexpr std::string_view names[] = {"Speed", "Power", "Range", "FireRate"};
};
