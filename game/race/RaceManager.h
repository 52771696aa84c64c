#pragma once
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace game {

// Keeps the player's saved race rank; each rank marker passed improves it by one, down to 1.
class RaceManager : public eng::Component {
 public:
  ENG_TYPE(RaceManager)
  void VisitFields(eng::FieldVisitor& v) override { v.Field("currentRank", currentRank); }
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  static inline eng::GameEvent<int> OnRankTextUpdate;

  int currentRank = 0;

 private:
  void RankUp();
  eng::Connection rankUpConnection_;
};

}  // namespace game
