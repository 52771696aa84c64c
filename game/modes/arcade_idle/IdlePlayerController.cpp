/*
 * Moves the character from the joystick and manages the stack it carries. The gameplay panel's
 * shown and hide events set joystick and canPlayerMove, and FixedUpdate walks or halts the body by
 * these two. Trigger contacts are passed on to the zone, whose routine then calls back: a producer
 * through GetResource, a building through RequestResource. Both change collectedResources and then
 * restack it, which also switches the full label.
 */
#include "game/modes/arcade_idle/IdlePlayerController.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenService.h"
#include "game/modes/arcade_idle/ArcadeIdleGameController.h"
#include "game/modes/arcade_idle/GenerateZoneController.h"
#include "game/modes/arcade_idle/ZoneController.h"
#include "game/screens/GamePlayPanel.h"
#include "game/screens/PanelManager.h"

namespace game {
namespace {
const glm::vec3 kMaxTextOffset(0, 2.5f, -2);
}

void IdlePlayerController::VisitFields(eng::FieldVisitor& v) {
  v.Field("playerSpeed", playerSpeed);
  v.Field("collectable", collectable);
  v.Field("collectedResourceTarget", collectedResourceTarget);
  v.Field("maxResourceCapacity", maxResourceCapacity);
  v.Field("maxText", maxText);
}

void IdlePlayerController::Awake() {
  shownSub_ = GamePlayPanel::OnGamePlayPanelShown.Subscribe([this] { SetGameplayPanelVariable(); });
  hideSub_ = GamePlayPanel::OnGamePlayPanelHide.Subscribe([this] { UnsetGameplayPanelVariable(); });
}

// The handlers capture this, so they have to be disconnected here; a later panel event would
// otherwise call into a destroyed component.
void IdlePlayerController::OnDestroy() {
  shownSub_.Disconnect();
  hideSub_.Disconnect();
}

void IdlePlayerController::Start() {
  // This alone does not let the character walk: FixedUpdate also wants a joystick, which comes
  // with the panel's shown event.
  canPlayerMove = true;
  rb = gameObject()->GetComponent<eng::Rigidbody>();
  anim = gameObject()->GetComponent<eng::Animator>();
  // Added to the constraints already set, not put in their place. Height stays fixed, and physics
  // cannot turn the body, since MovePlayer sets the facing itself.
  if (rb)
    rb->constraints = rb->constraints | eng::RigidbodyConstraints::FreezePositionY |
                      eng::RigidbodyConstraints::FreezeRotation;
  collectedResources.clear();
  collectedResources.reserve(std::min(size_t(Capacity()), kMostReservedItems));
  if (collectedResourceTarget)
    collectedResourceTarget->ReserveChildren(collectedResourceTarget->ChildCount() +
                                             collectedResources.capacity());
}

void IdlePlayerController::SetGameplayPanelVariable() {
  OnIdlePlayerActive.Raise();
  canPlayerMove = true;
  GamePlayPanel* panel = PanelManager::GetPanel<GamePlayPanel>();
  // Without a panel the joystick is null, and FixedUpdate then keeps the character standing.
  joystick = panel ? panel->idleJoystick.get() : nullptr;
}

void IdlePlayerController::UnsetGameplayPanelVariable() {
  joystick = nullptr;
  canPlayerMove = false;
}

// Zero, negative and NaN capacities give 0, so callers may cast the result to size_t. Values past
// the int range are capped first, because converting them would be undefined behaviour.
int IdlePlayerController::Capacity() const {
  if (!(maxResourceCapacity > 0)) return 0;  // NaN too
  const double whole = std::floor(double(maxResourceCapacity));
  return whole >= double(INT_MAX) ? INT_MAX : int(whole);
}

bool IdlePlayerController::isAvailableForResource() const {
  return Capacity() > int(collectedResources.size());
}

void IdlePlayerController::FixedUpdate() {
  if (canPlayerMove && joystick) {
    MovePlayer();
    HandlePlayerAnimations();
    SetMaxTextPos();
  } else {
    ResetPlayer();
  }
  // Runs in both cases, so the label keeps its place over a character that stands still too.
  PlaceMaxText();
}

void IdlePlayerController::MovePlayer() {
  if (!rb) return;
  // Stick up is +z and stick right is +x, and a partial push walks slower: half up at a speed of 4
  // gives a velocity of (0, 0, 2).
  const glm::vec3 direction =
      glm::vec3(0, 0, 1) * joystick->Vertical() + glm::vec3(1, 0, 0) * joystick->Horizontal();
  rb->velocity = direction * (playerSpeed ? playerSpeed->Value : 0.0f);
  // A centred stick keeps the last facing. The test also guards normalize, which would divide by
  // zero on a zero vector; it compares a squared length, so the limit is a push of 0.00001.
  if (glm::dot(direction, direction) >= 1e-10f)
    transform().SetLocalRotation(eng::Transform::LookRotation(glm::normalize(direction)));
  // Lifting the finger stops the body in this same step, whatever the joystick still reports.
  if (GetEngine().GetInput().GetMouseButtonUp()) rb->velocity = glm::vec3(0);
}

void IdlePlayerController::HandlePlayerAnimations() {
  if (!anim) return;
  const glm::vec3 v = rb ? rb->velocity : glm::vec3(0);
  // Goes by the velocity that MovePlayer has just set, so it has to run after it.
  anim->SetBool("Run", std::abs(v.x) > 0.01f || std::abs(v.z) > 0.01f);
  anim->SetBool("Hold", !collectedResources.empty());
}

void IdlePlayerController::ResetPlayer() {
  // Once the body is at rest there is nothing to do, so Run is cleared only in the step that stops
  // it. Hold is left as it was.
  if (!rb || rb->velocity == glm::vec3(0)) return;
  rb->velocity = glm::vec3(0);
  if (anim) anim->SetBool("Run", false);
}

void IdlePlayerController::SetMaxTextPos() {
  if (int(collectedResources.size()) == Capacity() && maxText && maxText->ActiveSelf()) PlaceMaxText();
}

void IdlePlayerController::PlaceMaxText() {
  if (!maxText) return;
  maxText->GetTransform().SetPosition(transform().Position() + kMaxTextOffset);
  maxText->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
}

void IdlePlayerController::OnTriggerEnter(eng::Collider* other) {
  eng::GameObject* go = other ? other->gameObject() : nullptr;
  // Only objects tagged Zone are looked at, and one without a ZoneController is passed over.
  if (!go || !go->CompareTag("Zone")) return;
  if (auto* zone = go->GetComponent<ZoneController>()) zone->TriggerEnterWithPlayer(this);
}

void IdlePlayerController::OnTriggerExit(eng::Collider* other) {
  eng::GameObject* go = other ? other->gameObject() : nullptr;
  if (!go || !go->CompareTag("Zone")) return;
  if (auto* zone = go->GetComponent<ZoneController>()) zone->TriggerExitWithPlayer();
}

// Does not check for room itself: the caller has to ask isAvailableForResource first, as the
// producer's routine does. A null kind is accepted, and such an item adds no height to the stack.
void IdlePlayerController::GetResource(eng::GameObject* resource, ArcadeIdleResources* resourcesData) {
  if (!resource) return;
  collectedResources.insert(collectedResources.begin(), ResourceItem{resource, resourcesData});
  eng::GameObject* target = collectedResourceTarget ? collectedResourceTarget.get() : gameObject();
  resource->SetParent(target);
  const float time = ArcadeIdleGameController::CollectTime();
  if (eng::TweenService* tweens = eng::TweenService::Current()) {
    tweens->LocalRotate(resource->GetTransform(), glm::vec3(0), time).SetEase(eng::Ease::Linear);
    // Restacks again on arrival, in the carry point's own space, so the item ends up on its slot
    // and not at the point it flew to.
    tweens->Move(resource->GetTransform(), target->GetTransform().Position(), time)
        .SetEase(eng::Ease::Linear)
        .SetOwner(this)
        .OnComplete([this] { AdjustPositionsOfResources(); });
  }
  AdjustPositionsOfResources();
  if (auto* c = ArcadeIdleGameController::instance.get()) c->Play(c->collectAudio.get(), this);
}

void IdlePlayerController::AdjustPositionsOfResources() {
  const float time = ArcadeIdleGameController::CollectTime();
  eng::TweenService* tweens = eng::TweenService::Current();
  glm::vec3 p(0);
  // Index 0, the newest, sits at the carry point and older items above it: heights 0.5, 0.5 and 1
  // give 0, 0.5 and 1.
  for (auto& r : collectedResources) {
    if (r.item && tweens) tweens->LocalMove(r.item->GetTransform(), p, time).SetEase(eng::Ease::Linear);
    p.y += r.resource ? r.resource->resourceHeight : 0.0f;
  }
  CheckMaxResources();
}

void IdlePlayerController::CheckMaxResources() {
  if (!maxText) return;
  // With a capacity of 0 an empty stack already counts as full. SetActive is called only when the
  // state changes.
  if (int(collectedResources.size()) == Capacity()) {
    if (!maxText->ActiveSelf()) {
      maxText->SetActive(true);
      SetMaxTextPos();
    }
  } else if (maxText->ActiveSelf()) {
    maxText->SetActive(false);
  }
}

void IdlePlayerController::RequestResource(GenerateZoneController* creationZone) {
  if (!creationZone) return;
  // Searches from the newest item on. With Stone then Wood carried and only Wood needed, index 0
  // is passed over and index 1 handed over.
  for (size_t i = 0; i < collectedResources.size(); ++i) {
    for (auto& entry : creationZone->neededResources) {
      if (!entry.resource || entry.resource.get() != collectedResources[i].resource.get() || entry.need <= 0)
        continue;
      // A copy, because the erase below shifts or destroys the element. The item leaves this list
      // before the building gets it, so the restacking afterwards does not move it.
      const ResourceItem pair = collectedResources[i];
      collectedResources.erase(collectedResources.begin() + std::ptrdiff_t(i));
      creationZone->PlaceNewItem(pair);
      AdjustPositionsOfResources();
      if (auto* c = ArcadeIdleGameController::instance.get()) c->Play(c->dropAudio.get(), this);
      // One item per call; the zone's routine sets the pace. The erase has also made the loop's
      // position stale.
      return;
    }
  }
}

}  // namespace game
