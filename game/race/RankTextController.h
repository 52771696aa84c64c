#pragma once
#include "engine/core/GameEvent.h"
#include "engine/scene/Component.h"

namespace game {

// The rank label: "#" and the rank.
class RankTextController : public eng::Component {
 public:
  ENG_TYPE(RankTextController)
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void ChangeText(int rank);
  eng::Connection rankConnection_;
  bool reportedNoText_ = false;
};

}  // namespace game
