/*
 * Carries the tunable numbers of one upgrade as plain data, with VisitFields pairing each member
 * with its content key; nothing is calculated or checked here.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/data/FieldVisitor.h"

namespace game {

// One purchasable upgrade; UpgradeName is the stem of its saved keys.
class UpgradeVariable : public eng::Asset {
 public:
  ENG_TYPE(UpgradeVariable)
  void VisitFields(eng::FieldVisitor& v) override {
    // Each key repeats its member's name exactly, so a renamed member needs its key, and the
    // content that uses it, considered together.
    v.Field("UpgradeName", UpgradeName);
    v.Field("UpgradeMaxLevel", UpgradeMaxLevel);
    v.Field("InitialPrice", InitialPrice);
    v.Field("InitialValue", InitialValue);
    v.Field("valueIncreasePerLevel", valueIncreasePerLevel);
    v.Field("upgradePrices", upgradePrices);
    v.Field("increasePerLevel", increasePerLevel);
    v.Field("increaseOfIncrease", increaseOfIncrease);
  }
  std::string UpgradeName;
  int UpgradeMaxLevel = 0;  // -1: no limit
  float InitialPrice = 0;
  float InitialValue = 0;
  float valueIncreasePerLevel = 0;
  std::vector<float> upgradePrices;
  float increasePerLevel = 0;
  float increaseOfIncrease = 0;
};

}  // namespace game
