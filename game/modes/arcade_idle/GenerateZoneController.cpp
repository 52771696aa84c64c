/*
 * Tracks what a building still needs and takes carried items against it. Start reserves room and
 * makes one label per entry, neededResourcesTexts matching neededResources by index. While the
 * zone is enabled, the routine calls the character's RequestResource, which picks an item and
 * calls back into PlaceNewItem. That lowers the need at once and sends the item flying; on landing
 * the labels are refreshed and the game controller checks its buildings.
 */
#include "game/modes/arcade_idle/GenerateZoneController.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenService.h"
#include "game/modes/arcade_idle/ArcadeIdleGameController.h"
#include "game/modes/arcade_idle/IdlePlayerController.h"

namespace game {
namespace {
constexpr float kLabelFontSize = 6;
}

void GenerateZoneController::VisitFields(eng::FieldVisitor& v) {
  ZoneController::VisitFields(v);
  v.Field("creationZoneTarget", creationZoneTarget);
  v.Field("creationZoneTextField", creationZoneTextField);
  v.Field("initialPosition", initialPosition);
  // One record list, read and written as two lists of one length.
  std::vector<eng::Ref<ArcadeIdleResources>> kinds;
  std::vector<int> needs;
  // Both lists start from the current records, so whatever the visitor leaves untouched comes back
  // unchanged below.
  for (auto& e : neededResources) {
    kinds.push_back(e.resource);
    needs.push_back(e.need);
  }
  v.Field("neededResources", kinds);
  v.Field("needs", needs);
  // Uneven lists are evened out (missing counts are 0) and reported on the first frame.
  unevenNeeds_ = kinds.size() != needs.size();
  neededResources.resize(std::max(kinds.size(), needs.size()));
  // With kinds Wood and Stone but the single count 3, Wood gets 3 and Stone 0. A count without a
  // kind gets a null resource, which RequestResource passes over.
  for (size_t i = 0; i < neededResources.size(); ++i) {
    neededResources[i].resource = i < kinds.size() ? kinds[i] : nullptr;
    neededResources[i].need = i < needs.size() ? needs[i] : 0;
  }
}

void GenerateZoneController::Start() {
  if (unevenNeeds_)
    eng::Log::Error("GenerateZoneController on " + gameObject()->Path() +
                    ": neededResources and needs differ in length; a missing count is 0.");
  resourceBuildingZoneResources.clear();
  // Room for every item the building will take, so deliveries do not allocate.
  size_t total = 0;
  // Counts below 0 add nothing, so they cannot wrap around in the unsigned sum; needs of 3 and 2
  // reserve room for 5.
  for (auto& e : neededResources) total += size_t(std::max(0, e.need));
  resourceBuildingZoneResources.reserve(std::min(total, kMostReservedItems));
  if (creationZoneTarget)
    creationZoneTarget->ReserveChildren(creationZoneTarget->ChildCount() +
                                        resourceBuildingZoneResources.capacity());
  AdjustNeededResources();
}

void GenerateZoneController::AdjustNeededResources() {
  // Filled with nulls first, so the early returns below still leave one slot per entry, and
  // ShowNeed skips the empty ones.
  neededResourcesTexts.assign(neededResources.size(), nullptr);
  if (!creationZoneTextField) return;
  eng::GameObject& original = *creationZoneTextField->gameObject();
  // A label holding a building (this one, say) would copy that building, which
  // copies again on its first frame, and so on without end.
  if (original.GetComponentInChildren<GenerateZoneController>(true)) {
    eng::Log::Error("GenerateZoneController on " + gameObject()->Path() + ": creationZoneTextField " +
                    original.Path() + " holds a building; no need labels.");
    return;
  }
  for (size_t i = 0; i < neededResources.size(); ++i) {
    const eng::Transform& t = original.GetTransform();
    eng::GameObject* copy = GetEngine().Instantiate(original, t.Position(), t.Rotation(), gameObject());
    if (!copy) continue;
    // Sets the labels out in a row along the building's own z: entry 0 at -1, entry 1 at -2.
    copy->GetTransform().SetLocalPosition(glm::vec3(0, 0, -float(i + 1)));
    copy->GetTransform().SetLocalEulerAngles(glm::vec3(90, 0, 0));
    auto* text = copy->GetComponent<eng::Text>();
    if (!text) continue;
    // Lies on the floor, as the turn above means it to.
    text->faceCamera = false;
    text->fontSize = kLabelFontSize;
    neededResourcesTexts[i] = text;
    ShowNeed(i);
  }
}

void GenerateZoneController::ShowNeed(size_t entry) {
  if (entry >= neededResourcesTexts.size() || !neededResourcesTexts[entry]) return;
  const NeededResources& e = neededResources[entry];
  // Reads like "Wood 3"; an entry without a kind shows only the space and the number.
  neededResourcesTexts[entry]->text =
      (e.resource ? e.resource->resourceString : std::string()) + " " + std::to_string(e.need);
}

bool GenerateZoneController::CheckNeeds() const {
  for (auto& e : neededResources)
    if (e.need > 0) return true;
  return false;
}

eng::Routine GenerateZoneController::BehaviourCoroutine(eng::Component* monoBehaviour) {
  eng::Ref<IdlePlayerController> player =
      monoBehaviour ? monoBehaviour->gameObject()->GetComponent<IdlePlayerController>() : nullptr;
  while (isZoneEnabled) {
    // The wait follows every request, even one where no carried item matched, so an unsuitable
    // stack is searched once per collect time and not every frame.
    if (player && !player->collectedResources.empty() && CheckNeeds()) {
      player->RequestResource(this);
      co_await eng::WaitSeconds(ArcadeIdleGameController::CollectTime());
    }
    co_await eng::NextFrame();
  }
}

// Lists the item before it flies, because KindOf looks it up there on landing. The need drops now
// and not on arrival, so a request made during the flight cannot send an item too many: with a
// need of 1, it is already 0 for the next search.
void GenerateZoneController::PlaceNewItem(const ResourceItem& resourceTuple) {
  resourceBuildingZoneResources.insert(resourceBuildingZoneResources.begin(), resourceTuple);
  // Only entries still open count an item: two entries of one kind never go below 0.
  for (auto& e : neededResources)
    if (e.resource.get() == resourceTuple.resource.get() && e.need > 0) --e.need;
  eng::GameObject* item = resourceTuple.item.get();
  if (!item) {  // already gone: nothing to fly, it counts at once
    Landed(resourceTuple.resource.get());
    return;
  }
  // Without a target object the items pile up on the building itself.
  eng::GameObject* target = creationZoneTarget ? creationZoneTarget.get() : gameObject();
  item->SetParent(target);
  const float time = ArcadeIdleGameController::CollectTime();
  if (eng::TweenService* tweens = eng::TweenService::Current()) {
    tweens->LocalRotate(item->GetTransform(), glm::vec3(0), time);
    tweens->Move(item->GetTransform(), target->GetTransform().Position(), time)
        .SetOwner(this)
        .OnComplete([this, item] { Landed(KindOf(item)); });
  } else {
    // Without a tween service nothing flies and no completion will come, so the delivery is
    // counted here.
    Landed(resourceTuple.resource.get());
  }
  ArrangePositions();
}

const ArcadeIdleResources* GenerateZoneController::KindOf(const eng::GameObject* item) const {
  for (auto& r : resourceBuildingZoneResources)
    if (r.item.get() == item) return r.resource.get();
  return nullptr;
}

// The labels show the need as it stands now, which may already be lower by items still in the air.
// A null kind matches only entries without a resource, but the building check runs all the same.
void GenerateZoneController::Landed(const ArcadeIdleResources* kind) {
  for (size_t i = 0; i < neededResources.size(); ++i)
    if (neededResources[i].resource.get() == kind) ShowNeed(i);
  if (ArcadeIdleGameController::instance) ArcadeIdleGameController::instance->CheckBuildings();
  ArrangePositions();
}

void GenerateZoneController::ArrangePositions() {
  eng::TweenService* tweens = eng::TweenService::Current();
  const float time = ArcadeIdleGameController::CollectTime();
  glm::vec3 p = initialPosition;
  // Each item raises the next by its own height, so mixed kinds stack properly: heights 0.5, 1 and
  // 0.5 put the items at 0, 0.5 and 1.5 above initialPosition.
  for (auto& r : resourceBuildingZoneResources) {
    if (r.item && tweens) tweens->LocalMove(r.item->GetTransform(), p, time).SetEase(eng::Ease::Linear);
    p.y += r.resource ? r.resource->resourceHeight : 0.0f;
  }
}

}  // namespace game
