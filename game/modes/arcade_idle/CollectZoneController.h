#pragma once
#include <vector>

#include "engine/ui/Text.h"
#include "game/modes/arcade_idle/ArcadeIdleResources.h"
#include "game/modes/arcade_idle/ZoneController.h"

namespace game {

// A producer zone: makes one item of its resource every resourceCreationTime
// (the first after 1 s) up to totalCapacity, stacks them, and hands the newest
// to the character while it stands in the zone and has room.
class CollectZoneController : public ZoneController {
 public:
  ENG_TYPE(CollectZoneController)
  void VisitFields(eng::FieldVisitor& v) override;
  void Start() override;

  eng::Routine BehaviourCoroutine(eng::Component* monoBehaviour) override;

  eng::Ref<eng::GameObject> createdResorucesParent;
  eng::Ref<eng::GameObject> maxText;
  eng::Ref<ArcadeIdleResources> resourceData;
  glm::vec3 initialPosition{0};
  int totalCapacity = 10;
  eng::Ref<eng::Text> resourceTextField;
  std::vector<eng::Ref<eng::GameObject>> createdResources;  // ready items, newest first

 private:
  eng::Routine Produce();
  void CreateNewResource();
  void ArrangePositions();
  bool stopped_ = false;  // its item template is unusable
};

}  // namespace game
