#pragma once
#include "game/modes/merge_core/MergeHolder.h"

namespace game {

// A merge gate holder: five versions, one type; the saved gate is rebuilt from
// the area controller's gate template.
class HolderController : public MergeHolder {
 public:
  ENG_TYPE(HolderController)

 protected:
  [[nodiscard]] int VersionCount() const override;
  MergePiece* MakeSavedObject(int type, int version) override;
};

}  // namespace game
