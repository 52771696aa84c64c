/*
 * Runs two loops over one list of ready items: production fills it, the zone routine empties it
 * into the character's stack. A new item is created under the item parent, scaled up, and put at
 * the front of createdResources only once it is full size. The routine takes from that front,
 * detaches the item and hands it over. Capacity and the full label go by the parent's child count,
 * not by the list.
 */
#include "game/modes/arcade_idle/CollectZoneController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenService.h"
#include "game/modes/arcade_idle/ArcadeIdleGameController.h"
#include "game/modes/arcade_idle/IdlePlayerController.h"

namespace game {
namespace {
constexpr float kScaleInTime = 0.1f;
constexpr float kStackTime = 0.1f;
}  // namespace

void CollectZoneController::VisitFields(eng::FieldVisitor& v) {
  ZoneController::VisitFields(v);
  v.Field("createdResorucesParent", createdResorucesParent);
  v.Field("maxText", maxText);
  v.Field("resourceData", resourceData);
  v.Field("initialPosition", initialPosition);
  v.Field("totalCapacity", totalCapacity);
  v.Field("resourceTextField", resourceTextField);
}

void CollectZoneController::Start() {
  createdResources.clear();
  // A negative capacity becomes 0 before the cast, since as size_t it would turn into a huge
  // number: -1 reserves 0, 10 reserves 10, 10000 reserves 4096.
  createdResources.reserve(std::min(size_t(std::max(0, totalCapacity)), kMostReservedItems));
  if (createdResorucesParent)
    createdResorucesParent->ReserveChildren(createdResorucesParent->ChildCount() +
                                            createdResources.capacity());
  StartRoutine(Produce());
  if (resourceTextField && resourceData) resourceTextField->text = resourceData->resourceString;
}

// The repeating production call; it ends with the zone.
eng::Routine CollectZoneController::Produce() {
  co_await eng::WaitSeconds(1);
  for (;;) {
    CreateNewResource();
    // Read anew each round, so a changed rate applies from the next wait on; without a controller
    // it is one item a second.
    const float every =
        ArcadeIdleGameController::instance ? ArcadeIdleGameController::instance->resourceCreationTime : 1;
    co_await eng::WaitSeconds(every);
  }
}

void CollectZoneController::CreateNewResource() {
  // Counted on the item parent, as the full label is: an item still scaling
  // in is not ready yet but takes its place.
  if (stopped_ || !resourceData || !createdResorucesParent) return;
  if (int(createdResorucesParent->ChildCount()) >= totalCapacity) return;
  eng::GameObject* item = GetEngine().Instantiate(resourceData->resourcePrefab.name, transform().Position(),
                                                  glm::quat(1, 0, 0, 0), createdResorucesParent.get());
  if (!item) return;
  // An item that is itself a producer would make producers without end.
  if (item->GetComponentInChildren<CollectZoneController>(true)) {
    eng::Log::Error("CollectZoneController on " + gameObject()->Path() + ": the item " +
                    resourceData->resourcePrefab.name + " is a producer itself; production stops.");
    GetEngine().Destroy(item);
    stopped_ = true;
    return;
  }
  item->GetTransform().SetLocalScale(glm::vec3(0));
  if (eng::TweenService* tweens = eng::TweenService::Current()) {
    tweens->Scale(item->GetTransform(), resourceData->resourceScale, kScaleInTime)
        .SetOwner(this)
        .OnComplete([this, item] { createdResources.insert(createdResources.begin(), item); });
  }
  // The new item is still growing and not yet in the list, so this moves the older ones and
  // refreshes the full label.
  ArrangePositions();
}

void CollectZoneController::ArrangePositions() {
  eng::TweenService* tweens = eng::TweenService::Current();
  glm::vec3 p = initialPosition;
  const float step = resourceData ? resourceData->resourceHeight : 0.0f;
  // The newest item lies lowest: with a height of 0.5, three items sit 0, 0.5 and 1 above
  // initialPosition. An entry whose item is gone still takes its step.
  for (auto& item : createdResources) {
    if (item && tweens) tweens->LocalMove(item->GetTransform(), p, kStackTime).SetEase(eng::Ease::Linear);
    p.y += step;
  }
  if (!maxText) return;
  const bool full = createdResorucesParent && int(createdResorucesParent->ChildCount()) == totalCapacity;
  if (full != maxText->ActiveSelf()) maxText->SetActive(full);
}

eng::Routine CollectZoneController::BehaviourCoroutine(eng::Component* monoBehaviour) {
  eng::Ref<IdlePlayerController> player =
      monoBehaviour ? monoBehaviour->gameObject()->GetComponent<IdlePlayerController>() : nullptr;
  while (isZoneEnabled) {
    if (!createdResources.empty() && player && player->isAvailableForResource()) {
      eng::GameObject* item = createdResources.front().get();
      // Taken off the list before the hand-over, so that the restacking below does not pull it
      // back from the character.
      createdResources.erase(createdResources.begin());
      if (item) {
        // Leaving the parent frees a place in the child count, which lets production go on and the
        // full label go out.
        item->SetParent(nullptr);
        player->GetResource(item, resourceData.get());
      }
      ArrangePositions();
      co_await eng::WaitSeconds(ArcadeIdleGameController::CollectTime());
    }
    co_await eng::NextFrame();
  }
}

}  // namespace game
