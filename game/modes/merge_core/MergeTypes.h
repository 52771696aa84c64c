#pragma once
#include <string_view>

#include "engine/data/FieldVisitor.h"

namespace game {

// Shared by both merge modes (values as their content spells them).
enum class HolderType { mergeArea = 0, inGame = 1 };
enum class PieceState {
  notSelected = 0,
  selected = 1,
  onMergeSpot = 2,
  onAvailableSpot = 3,
  onNotAvailableSpot = 4
};

}  // namespace game

template <>
struct eng::EnumTraits<game::HolderType> {
  static constexpr std::string_view names[] = {"mergeArea", "inGame"};
};
template <>
struct eng::EnumTraits<game::PieceState> {
  static constexpr std::string_view names[] = {"notSelected", "selected", "onMergeSpot", "onAvailableSpot",
                                               "onNotAvailableSpot"};
};
