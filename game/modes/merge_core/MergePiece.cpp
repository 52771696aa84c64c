/*
 * Runs a piece through its drag: lifted off its holder, moved with the pointer, classified by a
 * grid of rays, then seated, sent back or merged on the drop. ThrowRay leaves its verdict in
 * currentState and GatePlaced acts on that, so the holder passed to GatePlaced should be the one
 * the last ThrowRay returned. lastHolder is the way back while a piece is in the air,
 * currentHolder the slot it sits on. Holders write the saved pairs as soon as they change; the
 * store is flushed when the seating or merge ends.
 */
#include "game/modes/merge_core/MergePiece.h"

#include <array>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/world/Camera.h"
#include "game/core/Data.h"
#include "game/modes/merge_core/MergeHolder.h"

namespace game {
namespace {

// 17 columns span 1.6 units in steps of 0.1, centred on the piece; 8 rows reach from its own
// height to 0.7 below it.
constexpr int kColumns = 17, kRows = 8;
constexpr glm::vec3 kSeatedEuler{0, 90, 0};
constexpr float kSeatTime = 0.1f, kScaleTime = 0.1f, kPopFactor = 0.9f, kLiftedScale = 1.2f;
constexpr float kPunchTime = 0.5f, kPunchMergeArea = 30, kPunchInGame = 0.2f;
constexpr int kPunchVibrato = 6;

MergeHolder* HolderOf(eng::GameObject* go) {
  return go && go->CompareTag("Holder") ? go->GetComponent<MergeHolder>() : nullptr;
}

}  // namespace

void MergePiece::VisitFields(eng::FieldVisitor& v) {
  v.Field("outline", outline);
  // The run-time state too, so a dump shows where every piece is and what it is.
  VisitVersion(v);
  v.Field("currentState", currentState);
  v.Field("isSelectable", isSelectable);
  v.Field("currentHolder", currentHolder);
  v.Field("lastHolder", lastHolder);
}

void MergePiece::VisitVersion(eng::FieldVisitor& v) { v.Field("availableVersion", availableVersion); }

// A piece that was never lifted keeps this state, which GatePlaced reads as a creation and seats
// without a previous holder.
void MergePiece::Awake() { currentState = PieceState::notSelected; }

eng::Outline* MergePiece::FindOutline() {
  if (!outline) outline = gameObject()->GetComponentInChildren<eng::Outline>(true);
  // The search repeats on later calls while no outline is found, but the error is logged once per
  // piece.
  if (!outline && !reportedNoOutline_) {
    reportedNoOutline_ = true;
    eng::Log::Error("Merge piece \"" + gameObject()->Path() +
                    "\": no Outline among its children; it shows none");
  }
  return outline.get();
}

void MergePiece::Flush() { Data::Prefs().Save(); }

eng::GameObject* MergePiece::MoveGate(float xPos, float yPos, glm::vec3 rayDirection) {
  // Without a main camera the piece stays where it is, and the rays are still thrown from there.
  if (const eng::Camera* cam = eng::Camera::Main())
    transform().SetPosition(cam->ScreenToWorldPoint({xPos, yPos}, DragDepth()));
  return ThrowRay(rayDirection);
}

eng::GameObject* MergePiece::ThrowRay(glm::vec3 rayDirection) {
  // Holders in the order first hit, with their counts; at most one per ray.
  std::array<std::pair<eng::GameObject*, int>, kColumns * kRows> tally;
  size_t found = 0;
  eng::PhysicsWorld* physics = eng::PhysicsWorld::For(GetEngine());
  const glm::vec3 at = transform().Position();
  if (physics) {
    for (int c = 0; c < kColumns; ++c) {
      // Offsets stepped from integers, so the ends are exactly -0.8 and +0.8.
      const float a = -0.8f + 0.1f * float(c);
      for (int r = 0; r < kRows; ++r) {
        const float s = 0.1f * float(r);
        eng::RaycastHit hit;
        if (!physics->Raycast({at.x - a, at.y - s, at.z}, rayDirection, kRayLength, hit)) continue;
        eng::GameObject* go = hit.gameObject();
        if (!go || !go->CompareTag("Holder")) continue;
        size_t i = 0;
        while (i < found && tally[i].first != go) ++i;
        // At most 17 * 8 = 136 rays hit, and each adds at most one entry, so the array cannot
        // overflow.
        if (i == found) tally[found++] = {go, 0};
        ++tally[i].second;
      }
    }
  }
  eng::GameObject* best = nullptr;
  int most = 0;
  for (size_t i = 0; i < found; ++i)  // strictly more: a tie stays with the first hit
    if (tally[i].second > most) {
      best = tally[i].first;
      most = tally[i].second;
    }
  // Classification of the spot under the piece.
  if (!best) {
    ApplyState(PieceState::selected);
  } else if (MergeHolder* h = HolderOf(best)) {
    ApplyState(h->GetHolderType() == HolderType::inGame ? ClassifyInGame(*h) : ClassifyHolder(*h));
  }
  return best;
}

// A holder whose own gate is being dragged has no current object, so it counts as available and
// the piece can be dropped back home.
PieceState MergePiece::ClassifyHolder(MergeHolder& holder) const {
  eng::GameObject* gate = holder.GetCurrentObject();
  if (!gate) return PieceState::onAvailableSpot;
  const auto* other = gate->GetComponent<MergePiece>();
  if (holder.gameObject()->ChildCount() != 1 || !other || other == this)
    return PieceState::onNotAvailableSpot;
  // A gate still seating, or the target of a running merge, takes no second merge.
  return other->isSelectable && CanMergeWith(*other) ? PieceState::onMergeSpot
                                                     : PieceState::onNotAvailableSpot;
}

// Versions are 0-based: with five of them, two pieces at 3 merge into 4, but two at 4 have nothing
// to become.
bool MergePiece::CanMergeWith(const MergePiece& other) const {
  return other.availableVersion == availableVersion && availableVersion + 1 < VersionCount();
}

void MergePiece::ApplyState(PieceState state) {
  currentState = state;
  if (state == PieceState::selected)
    ResetMaterial();
  else
    ChangeColor(state != PieceState::onNotAvailableSpot);
}

void MergePiece::ChangeColor(bool green) {
  // The two flags exclude each other and stop the outline from being rewritten on every pointer
  // move over the same kind of spot.
  if (green ? changedGreen : changedRed) return;
  if (eng::Outline* o = FindOutline()) {
    o->width = kOutlineWidth;
    o->color = green ? glm::vec4(0, 1, 0, 1) : glm::vec4(1, 0, 0, 1);
  }
  changedGreen = green;
  changedRed = !green;
}

void MergePiece::ResetMaterial() {
  if (!changedGreen && !changedRed) return;
  if (eng::Outline* o = FindOutline()) o->width = 0;
  changedGreen = changedRed = false;
}

// The world transform is kept while unparenting, so the piece does not jump. The holder does its
// own half in HolderSelected, which IsHolderSelectable calls right after this.
void MergePiece::GateSelected() {
  gameObject()->SetParent(nullptr, true);
  lastHolder = currentHolder.get();
  currentHolder = nullptr;
  ChangeScale(kLiftedScale);
  currentState = PieceState::selected;
  OnPickedUp();
}

// A successful answer has already lifted the piece, so call it only to start a drag.
bool MergePiece::IsSelectable() {
  if (!isSelectable) return false;
  GateSelected();
  return true;
}

// Ends in one of four ways: a first seating, a return to lastHolder, a move to a free holder or a
// merge. With neither a usable area nor a previous holder the piece is left where it is.
void MergePiece::GatePlaced(eng::GameObject* detectedArea) {
  ResetMaterial();
  OnDropStarted();
  MergeHolder* area = HolderOf(detectedArea);
  MergeHolder* last = HolderOf(lastHolder.get());
  // Every state that needs a holder falls back to the one the piece came from.
  const auto back = [&](bool refused) {
    if (!last) return;
    currentHolder = lastHolder.get();
    lastHolder = nullptr;
    Seat(*last, true);
    if (refused) OnRefusedDrop();
  };
  switch (currentState) {
    case PieceState::notSelected:
      if (!area) return;
      currentHolder = detectedArea;
      lastHolder = nullptr;
      Seat(*area, true);
      return;
    case PieceState::selected:
      back(false);
      return;
    case PieceState::onAvailableSpot:
      if (!area) return back(false);
      // When the hook returns true, the mode has taken over the whole drop and nothing below runs,
      // including the clearing of the old holder.
      if (area->GetHolderType() == HolderType::inGame && DropOnInGame(*area)) return;
      // Clear first, then seat: both may be the same holder. Dropping a type 0, version 2 piece
      // back home writes (0, 0) and then (1, 3); the other order would leave the slot empty in the
      // store.
      if (last) last->SetCurrentObject(nullptr);
      currentHolder = detectedArea;
      lastHolder = nullptr;
      Seat(*area, false);
      return;
    case PieceState::onNotAvailableSpot:
      back(true);
      return;
    case PieceState::onMergeSpot:
      if (!area || !area->GetCurrentObject()) return back(false);
      Merge(*area);
      return;
  }
}

// The holder records the piece at once, before the animation. Parenting comes before the scale and
// the move because both work in the holder's local space, and keeping the world transform lets the
// move start from where the piece was dropped.
void MergePiece::Seat(MergeHolder& holder, bool rotate, float duration) {
  holder.SetCurrentObject(gameObject());
  gameObject()->SetParent(holder.gameObject(), true);
  ChangeScale(holder.GetObjectScale());
  eng::TweenService* tweens = eng::TweenService::Current();
  // Shared by the animated and the immediate path, so listeners hear of the placement only once
  // the piece has landed.
  const auto done = [this] {
    isSelectable = true;
    RaisePlaced();
    Flush();
  };
  if (!tweens) {  // nothing animates: land at once
    if (rotate) transform().SetLocalEulerAngles(kSeatedEuler);
    transform().SetLocalPosition(holder.GetLocalPositionForObject());
    return done();
  }
  if (rotate)
    tweens->LocalRotate(transform(), kSeatedEuler, duration).SetEase(eng::Ease::Linear).SetOwner(this);
  tweens->LocalMove(transform(), holder.GetLocalPositionForObject(), duration)
      .SetEase(eng::Ease::Linear)
      .SetOwner(this)
      .OnComplete(done);
}

// Two type 0 pieces of version 1 start as (1, 2) and (1, 2). The drop clears the dragged one's
// holder to (0, 0), and after the tween UpgradeGate turns the target's pair into (1, 3).
void MergePiece::Merge(MergeHolder& holder) {
  auto* target = holder.GetCurrentObject()->GetComponent<MergePiece>();
  if (!target) return;
  // Locked until UpgradeGate, so the target can neither be lifted nor take a second merge while
  // this piece is on its way.
  target->isSelectable = false;
  // The target's holder keeps its gate through the merge: it never looks free.
  if (MergeHolder* last = HolderOf(lastHolder.get())) last->SetCurrentObject(nullptr);
  currentHolder = nullptr;
  lastHolder = nullptr;
  // The dragged piece has no parent, so its local scale has to match the target's world scale.
  ChangeScale(target->transform().LossyScale().x);
  eng::Ref<MergePiece> into(target);
  const auto done = [this, into] {
    // The upgrade goes before the flush so that the new version reaches the disk. The reference is
    // tested again because the target may be gone by the time the tween ends.
    if (into) into->UpgradeGate();
    DestroyGate();
    RaisePlaced();
    Flush();
  };
  if (eng::TweenService* tweens = eng::TweenService::Current()) {
    tweens->LocalRotate(transform(), kSeatedEuler, kSeatTime).SetEase(eng::Ease::Linear).SetOwner(this);
    tweens->Move(transform(), target->transform().Position(), kSeatTime)
        .SetEase(eng::Ease::Linear)
        .SetOwner(this)
        .OnComplete(done);
    OnMergeStarted();
  } else {
    OnMergeStarted();
    done();
  }
}

void MergePiece::UpgradeGate() {
  MergeHolder* holder = HolderOf(currentHolder.get());
  if (!holder) return;
  gameObject()->SetParent(holder->gameObject(), true);
  // The version rises before SetCurrentObject, which reads it to build the saved pair.
  if (availableVersion + 1 < VersionCount()) ActivateGate(availableVersion + 1);
  holder->SetCurrentObject(gameObject());
  OnMergeLanded();
  PunchEffect();
  isSelectable = true;
}

// The version is not clamped here; callers pass a 0-based number below VersionCount.
void MergePiece::ActivateGate(int version) {
  availableVersion = version;
  ShowVersion(version);
}

void MergePiece::ChangeScale(float target) {
  const glm::vec3 end(target);
  if (transform().LocalScale() == end) return;
  scaleUpTween.Kill();
  scaleUpTween = {};
  transform().SetLocalScale(end * kPopFactor);
  eng::TweenService* tweens = eng::TweenService::Current();
  if (!tweens) return transform().SetLocalScale(end);
  scaleUpTween = tweens->Scale(transform(), end, kScaleTime)
                     .SetEase(eng::Ease::Linear)
                     .SetOwner(this)
                     .OnComplete([this] { scaleUpTween = {}; });
}

void MergePiece::PunchEffect() {
  MergeHolder* holder = HolderOf(currentHolder.get());
  if (!holder) return;
  scaleUpTween.Kill();
  scaleUpTween = {};
  // A killed tween can leave the scale half way, so the punch starts from the holder's exact gate
  // scale.
  transform().SetLocalScale(glm::vec3(holder->GetObjectScale()));
  eng::TweenService* tweens = eng::TweenService::Current();
  if (!tweens) return;
  const float punch = holder->GetHolderType() == HolderType::inGame ? kPunchInGame : kPunchMergeArea;
  scaleUpTween = tweens->PunchScale(transform(), glm::vec3(punch), kPunchTime, kPunchVibrato, 1.0f)
                     .SetOwner(this)
                     .OnComplete([this] { scaleUpTween = {}; });
}

// Destroys the whole game object, not just this component.
void MergePiece::DestroyGate() { GetEngine().Destroy(gameObject()); }

}  // namespace game
