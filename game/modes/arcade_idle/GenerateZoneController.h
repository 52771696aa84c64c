#pragma once
#include <vector>

#include "engine/ui/Text.h"
#include "game/modes/arcade_idle/ArcadeIdleResources.h"
#include "game/modes/arcade_idle/ZoneController.h"

namespace game {

// A consumer zone (a building): lists what it still needs on labels lying on
// the floor and, while the character stands in it, takes one matching carried
// item per resourceCollectTime onto its delivered stack.
//
// In content the needs are two lists of one length, the kinds and the counts:
//   "neededResources": ["Wood", "Stone"], "needs": [3, 2]
class GenerateZoneController : public ZoneController {
 public:
  struct NeededResources {
    eng::Ref<ArcadeIdleResources> resource;
    int need = 0;  // units still needed; never below 0
  };

  ENG_TYPE(GenerateZoneController)
  void VisitFields(eng::FieldVisitor& v) override;
  void Start() override;

  eng::Routine BehaviourCoroutine(eng::Component* monoBehaviour) override;

  // Receives one item: the needs drop at once, the labels when it lands.
  void PlaceNewItem(const ResourceItem& resourceTuple);
  // Some entry still needs something.
  [[nodiscard]] bool CheckNeeds() const;

  eng::Ref<eng::GameObject> creationZoneTarget;
  std::vector<eng::Ref<eng::Text>> neededResourcesTexts;
  eng::Ref<eng::Text> creationZoneTextField;
  std::vector<ResourceItem> resourceBuildingZoneResources;  // delivered, newest first
  std::vector<NeededResources> neededResources;
  glm::vec3 initialPosition{0};

 private:
  void AdjustNeededResources();
  void ArrangePositions();
  // A delivered item of this kind has arrived: its labels, then the completion check.
  void Landed(const ArcadeIdleResources* kind);
  [[nodiscard]] const ArcadeIdleResources* KindOf(const eng::GameObject* item) const;
  void ShowNeed(size_t entry);
  bool unevenNeeds_ = false;
};

}  // namespace game
