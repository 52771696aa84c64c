#include "engine/tween/TweenService.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace eng {
namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kChunkShift = 8;
constexpr uint32_t kChunkSize = 1u << kChunkShift;
// Float frame times summed over several frames land a hair either side of a
// loop boundary (three 0.1 s frames fall just short of a 0.3 s loop). A loop a
// microsecond from its end counts as ended, so it ends on the frame designers
// count, not the one after.
constexpr double kLoopSlack = 1e-6;

TweenService* gNewestLive = nullptr;
// Shared by every service so a handle from a dead service never matches a
// record of a new one built at the same address.
uint32_t gGeneration = 0;

// Short way round: the change on one Euler axis brought into (-180, 180].
float ShortestDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

}  // namespace

// Kinds up to LocalScaleAxis write base + change x ease to a transform: the
// fast path. The rest need a callback, an accessor or a shaped curve.
enum class TweenService::Kind : uint8_t {
  Position,
  LocalPosition,
  PositionAxis,
  LocalPositionAxis,
  Rotation,
  LocalRotation,
  LocalScale,
  LocalScaleAxis,
  Number,
  Float,
  Vec4,
  PunchPosition,
  PunchScale,
  PunchRotation,
  Jump,
};

// Hot::flags. One test of the first three covers the common frame.
enum : uint8_t {
  kKilled = 1,
  kWaiting = 2,     // not started: its delay still running
  kCheckLife = 4,   // target or owner may die outside the engine's destroy path
  kUnscaled = 8,    // follows real frame time
  kScaled = 16,     // has a time scale of its own (in the Record)
  kReversed = 32,   // a yoyo on its way back
  kCallsBack = 64,  // has an update or step callback (in the Record)
  kRoot = 128,      // the target has no parent: its world position is its local one
};

// What the pass reads of a tween every frame, packed side by side in one
// array so the pass streams through it, one cache line each; the rest stays
// in the Record.
struct TweenService::Hot {
  double elapsed = 0;   // into the delay until started, then into the current loop
  double duration = 0;  // seconds per loop; the speed until a speed-based tween starts
  double invDuration = 0;
  Transform* transform = nullptr;
  // Where this loop starts (moves on with incremental loops), and end - start
  // once started (the end as given before that); a Vec4 tween's fourth
  // components are in the Record.
  glm::vec3 base{0.0f};
  glm::vec3 change{0.0f};
  uint32_t slot = 0;  // its Record
  Kind kind = Kind::Number;
  Ease ease = Ease::OutQuad;
  uint8_t axis = 0;
  uint8_t flags = kWaiting;
  [[nodiscard]] bool Has(uint8_t f) const { return (flags & f) != 0; }
  void Set(uint8_t f, bool on) { flags = on ? uint8_t(flags | f) : uint8_t(flags & ~f); }
};
// The rest of a tween: read when it starts, loops, calls back or dies, and by
// handles.
struct TweenService::Record {
  uint32_t hot = 0;  // its entry in hot_ while in use
  uint32_t generation = 0;
  uint32_t index = 0;  // its own slot
  uint32_t nextFree = kNone;
  LoopType loopType = LoopType::Restart;
  RotateMode rotateMode = RotateMode::Fast;
  bool inUse = false;
  bool relative = false;
  bool speedBased = false;
  uint8_t updateSets = 0;  // bumped by OnUpdate, so a callback that replaced itself is kept
  uint8_t stepSets = 0;    // the same for OnStepComplete
  glm::vec4 start{0.0f};
  float baseW = 0, changeW = 0;  // a Vec4 tween's fourth components of Hot::base and change
  float timeScale = 1;
  bool hasUpdate = false;
  bool hasStep = false;
  double loop = 0;  // loops completed
  int loops = 1;    // -1: endless
  float delay = 0;
  float shapeA = 0;  // punch: oscillations; jump: height
  float shapeB = 0;  // punch: elasticity; jump: count
  // Raw views of the life records held by target and owner below.
  const ObjectLife* targetLife = nullptr;
  const ObjectLife* ownerLife = nullptr;
  Object* accessorOwner = nullptr;
  FloatGetter floatGet = nullptr;
  FloatSetter floatSet = nullptr;
  Vec4Getter vec4Get = nullptr;
  Vec4Setter vec4Set = nullptr;
  RefBase target;  // the object it acts on: its death ends the tween
  RefBase owner;   // SetOwner
  std::function<void(float)> onValue;
  std::function<void()> onUpdate;
  std::function<void()> onStep;
  std::function<void()> onComplete;

  [[nodiscard]] bool Orphaned() const {
    return (targetLife && !targetLife->alive) || (ownerLife && !ownerLife->alive);
  }
};

// ---- Tween handle ---------------------------------------------------------

Tween Tween::SetEase(Ease ease) const {
  // Checked here so the pass can index the curve table blind.
  if (static_cast<size_t>(ease) >= kEaseCurves.size()) {
    Log::Error("SetEase: no ease curve has number " + std::to_string(static_cast<int>(ease)));
    return *this;
  }
  if (auto* r = TweenService::Resolve(*this)) service_->HotOf(*r).ease = ease;
  return *this;
}

Tween Tween::SetDelay(float seconds) const {
  if (auto* r = TweenService::Resolve(*this); r && service_->HotOf(*r).Has(kWaiting))
    r->delay = std::max(0.0f, seconds);
  return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
  if (auto* r = TweenService::Resolve(*this)) {
    r->loops = loops < 0 ? -1 : std::max(1, loops);
    r->loopType = type;
  }
  return *this;
}

Tween Tween::SetRelative(bool relative) const {
  if (auto* r = TweenService::Resolve(*this); r && service_->HotOf(*r).Has(kWaiting)) r->relative = relative;
  return *this;
}

Tween Tween::SetSpeedBased(bool speedBased) const {
  if (auto* r = TweenService::Resolve(*this); r && service_->HotOf(*r).Has(kWaiting))
    r->speedBased = speedBased;
  return *this;
}

Tween Tween::SetUpdate(bool unscaled) const {
  if (auto* r = TweenService::Resolve(*this)) service_->HotOf(*r).Set(kUnscaled, unscaled);
  return *this;
}

Tween Tween::SetTimeScale(float scale) const {
  if (auto* r = TweenService::Resolve(*this)) {
    r->timeScale = scale > 0.0f ? scale : 0.0f;
    service_->HotOf(*r).Set(kScaled, r->timeScale != 1.0f);
  }
  return *this;
}

Tween Tween::SetOwner(Object* owner) const {
  if (auto* r = TweenService::Resolve(*this)) {
    r->owner.Reset(owner);
    r->ownerLife = owner ? owner->Life().get() : nullptr;
    Object* target = r->target.GetObject();
    service_->HotOf(*r).Set(kCheckLife,
                            (target && !service_->Tracked(target)) || (owner && !service_->Tracked(owner)));
  }
  return *this;
}

Tween Tween::OnUpdate(std::function<void()> fn) const {
  if (auto* r = TweenService::Resolve(*this)) {
    r->onUpdate = std::move(fn);
    r->hasUpdate = static_cast<bool>(r->onUpdate);
    service_->HotOf(*r).Set(kCallsBack, r->hasUpdate || r->hasStep);
    ++r->updateSets;
  }
  return *this;
}

Tween Tween::OnStepComplete(std::function<void()> fn) const {
  if (auto* r = TweenService::Resolve(*this)) {
    r->onStep = std::move(fn);
    r->hasStep = static_cast<bool>(r->onStep);
    service_->HotOf(*r).Set(kCallsBack, r->hasUpdate || r->hasStep);
    ++r->stepSets;
  }
  return *this;
}

Tween Tween::OnComplete(std::function<void()> fn) const {
  if (auto* r = TweenService::Resolve(*this)) r->onComplete = std::move(fn);
  return *this;
}

void Tween::Kill() const {
  if (auto* r = TweenService::Resolve(*this)) service_->MarkKilled(*r);
}

bool Tween::IsActive() const { return TweenService::Resolve(*this) != nullptr; }

float Tween::TimeScale() const {
  const auto* r = TweenService::Resolve(*this);
  return r ? r->timeScale : 0.0f;
}

// ---- Service --------------------------------------------------------------

TweenService::TweenService(Engine& engine, size_t capacity) : engine_(engine), freeHead_(kNone) {
  static_assert(sizeof(Hot) <= 64, "one cache line per running tween");
  while (capacity_ < std::max<size_t>(capacity, 1)) Grow();
  olderLive_ = gNewestLive;
  if (olderLive_) olderLive_->newerLive_ = this;
  gNewestLive = this;
  engine_.AddSystem(this);
}

TweenService::~TweenService() {
  engine_.RemoveSystem(this);
  if (newerLive_) newerLive_->olderLive_ = olderLive_;
  if (olderLive_) olderLive_->newerLive_ = newerLive_;
  if (gNewestLive == this) gNewestLive = olderLive_;
}

TweenService* TweenService::Current() { return gNewestLive; }

TweenService::Record& TweenService::At(uint32_t index) const {
  return chunks_[index >> kChunkShift][index & (kChunkSize - 1)];
}

TweenService::Hot& TweenService::HotOf(const Record& r) { return hot_[r.hot]; }
const TweenService::Hot& TweenService::HotOf(const Record& r) const { return hot_[r.hot]; }

bool TweenService::Tracked(const Object* o) const {
  // This engine's objects and their components die only through its destroy
  // path, which moves the hierarchy version; anything else is watched.
  if (const auto* go = dynamic_cast<const GameObject*>(o)) return &go->GetEngine() == &engine_;
  if (const auto* c = dynamic_cast<const Component*>(o))
    return c->gameObject() && &c->gameObject()->GetEngine() == &engine_;
  return false;
}

void TweenService::Grow() {
  const auto first = static_cast<uint32_t>(capacity_);
  chunks_.push_back(std::make_unique<Record[]>(kChunkSize));
  capacity_ += kChunkSize;
  // Lowest index on top, so a fresh pool hands out slots in order.
  for (uint32_t i = kChunkSize; i-- > 0;) {
    At(first + i).index = first + i;
    At(first + i).nextFree = freeHead_;
    freeHead_ = first + i;
  }
  // One entry per record in use, so only growing the pool moves the array.
  hot_.reserve(capacity_);
}

TweenService::Record* TweenService::Resolve(const Tween& tween) {
  if (!tween.service_ || tween.generation_ == 0) return nullptr;
  // The service may be gone (a component killing its tween during engine
  // teardown): only touch it if it is still on the live list.
  const TweenService* s = gNewestLive;
  while (s && s != tween.service_) s = s->olderLive_;
  if (!s || tween.index_ >= s->capacity_) return nullptr;
  Record& r = s->At(tween.index_);
  // An entry of kNone: swept, its captures dying.
  if (!r.inUse || r.hot == kNone || r.generation != tween.generation_ || s->HotOf(r).Has(kKilled) ||
      r.Orphaned())
    return nullptr;
  return &r;
}

Tween TweenService::Create(Kind kind, Transform* transform, Object* target, glm::vec4 end, float duration) {
  if (freeHead_ == kNone) Grow();
  const uint32_t index = freeHead_;
  Record& r = At(index);
  freeHead_ = r.nextFree;
  r.nextFree = kNone;

  if (++gGeneration == 0) ++gGeneration;  // 0 marks the default handle
  r.generation = gGeneration;
  r.loop = 0;
  r.delay = 0;
  r.loops = 1;
  r.loopType = LoopType::Restart;
  r.rotateMode = RotateMode::Fast;
  r.inUse = true;
  r.relative = false;
  r.speedBased = false;
  r.targetLife = target ? target->Life().get() : nullptr;
  r.ownerLife = nullptr;
  r.start = glm::vec4(0.0f);
  r.baseW = 0;
  r.changeW = end.w;
  r.timeScale = 1;
  r.hasUpdate = r.hasStep = false;
  r.shapeA = r.shapeB = 0;
  r.accessorOwner = nullptr;
  r.target.Reset(target);
  r.hot = static_cast<uint32_t>(hot_.size());
  Hot& h = hot_.emplace_back();
  h.slot = index;
  h.duration = duration > 0.0f ? duration : 0.0;  // also turns NaN into 0
  h.change = glm::vec3(end);
  h.kind = kind;
  h.transform = transform;
  const GameObject* go = transform ? transform->Owner() : nullptr;
  h.Set(kRoot, go && !go->Parent());
  h.Set(kCheckLife, target && !Tracked(target));
  return Tween(this, index, r.generation);
}

Tween TweenService::Move(Transform& target, glm::vec3 end, float duration) {
  return Create(Kind::Position, &target, target.Owner(), glm::vec4(end, 0), duration);
}

Tween TweenService::LocalMove(Transform& target, glm::vec3 end, float duration) {
  return Create(Kind::LocalPosition, &target, target.Owner(), glm::vec4(end, 0), duration);
}

Tween TweenService::MoveAxis(Transform& target, int axis, float end, float duration, bool local) {
  Tween t = Create(local ? Kind::LocalPositionAxis : Kind::PositionAxis, &target, target.Owner(),
                   glm::vec4(end, 0, 0, 0), duration);
  hot_[At(t.index_).hot].axis = static_cast<uint8_t>(axis);
  return t;
}

Tween TweenService::Rotate(Transform& target, glm::vec3 endEuler, float duration, RotateMode mode) {
  Tween t = Create(Kind::Rotation, &target, target.Owner(), glm::vec4(endEuler, 0), duration);
  At(t.index_).rotateMode = mode;
  return t;
}

Tween TweenService::LocalRotate(Transform& target, glm::vec3 endEuler, float duration, RotateMode mode) {
  Tween t = Create(Kind::LocalRotation, &target, target.Owner(), glm::vec4(endEuler, 0), duration);
  At(t.index_).rotateMode = mode;
  return t;
}

Tween TweenService::Scale(Transform& target, glm::vec3 end, float duration) {
  return Create(Kind::LocalScale, &target, target.Owner(), glm::vec4(end, 0), duration);
}

Tween TweenService::ScaleAxis(Transform& target, int axis, float end, float duration) {
  Tween t = Create(Kind::LocalScaleAxis, &target, target.Owner(), glm::vec4(end, 0, 0, 0), duration);
  hot_[At(t.index_).hot].axis = static_cast<uint8_t>(axis);
  return t;
}

Tween TweenService::Punch(Kind kind, Transform& target, glm::vec3 strength, float duration, int vibrato,
                          float elasticity) {
  Tween t = Create(kind, &target, target.Owner(), glm::vec4(strength, 0), duration);
  Record& r = At(t.index_);
  // At least one full swing, or the punch would never come back through start.
  r.shapeA = std::max(1.0f, static_cast<float>(std::max(vibrato, 0)) * static_cast<float>(HotOf(r).duration));
  r.shapeB = std::clamp(elasticity, 0.0f, 1.0f);
  return t;
}

Tween TweenService::PunchPosition(Transform& target, glm::vec3 strength, float duration, int vibrato,
                                  float elasticity) {
  return Punch(Kind::PunchPosition, target, strength, duration, vibrato, elasticity);
}

Tween TweenService::PunchScale(Transform& target, glm::vec3 strength, float duration, int vibrato,
                               float elasticity) {
  return Punch(Kind::PunchScale, target, strength, duration, vibrato, elasticity);
}

Tween TweenService::PunchRotation(Transform& target, glm::vec3 strength, float duration, int vibrato,
                                  float elasticity) {
  return Punch(Kind::PunchRotation, target, strength, duration, vibrato, elasticity);
}

Tween TweenService::Jump(Transform& target, glm::vec3 end, float jumpHeight, int numJumps, float duration) {
  Tween t = Create(Kind::Jump, &target, target.Owner(), glm::vec4(end, 0), duration);
  Record& r = At(t.index_);
  r.shapeA = jumpHeight;
  r.shapeB = static_cast<float>(std::max(numJumps, 1));
  return t;
}

Tween TweenService::To(float from, float to, float duration, std::function<void(float)> onUpdate) {
  Tween t = Create(Kind::Number, nullptr, nullptr, glm::vec4(to, 0, 0, 0), duration);
  Record& r = At(t.index_);
  r.start = glm::vec4(from, 0, 0, 0);
  r.onValue = std::move(onUpdate);
  return t;
}

Tween TweenService::Float(Object* owner, FloatGetter get, FloatSetter set, float end, float duration) {
  if (!owner || !get || !set) {
    Log::Error("Float tween needs an owner, a getter and a setter; nothing is tweened");
    return {};
  }
  Tween t = Create(Kind::Float, nullptr, owner, glm::vec4(end, 0, 0, 0), duration);
  Record& r = At(t.index_);
  r.accessorOwner = owner;
  r.floatGet = get;
  r.floatSet = set;
  return t;
}

Tween TweenService::Vec4(Object* owner, Vec4Getter get, Vec4Setter set, glm::vec4 end, float duration) {
  if (!owner || !get || !set) {
    Log::Error("Vec4 tween needs an owner, a getter and a setter; nothing is tweened");
    return {};
  }
  Tween t = Create(Kind::Vec4, nullptr, owner, end, duration);
  Record& r = At(t.index_);
  r.accessorOwner = owner;
  r.vec4Get = get;
  r.vec4Set = set;
  return t;
}

void TweenService::Kill(const Tween& tween) {
  if (Record* r = Resolve(tween)) MarkKilled(*r);
}

size_t TweenService::KillAll(Object* target) {
  if (!target) return 0;
  size_t n = 0;
  for (size_t i = 0; i < hot_.size(); ++i) {
    if (hot_[i].Has(kKilled)) continue;
    Record& r = At(hot_[i].slot);
    if (r.target.GetObject() != target && r.owner.GetObject() != target) continue;
    MarkKilled(r);
    ++n;
  }
  return n;
}

size_t TweenService::KillAll(const Transform& target) { return KillAll(target.Owner()); }

bool TweenService::IsTweening(Object* target) const {
  if (!target) return false;
  for (const Hot& h : hot_) {
    if (h.Has(kKilled)) continue;
    const Record& r = At(h.slot);
    if (!r.Orphaned() && (r.target.GetObject() == target || r.owner.GetObject() == target)) return true;
  }
  return false;
}

bool TweenService::IsTweening(const Transform& target) const { return IsTweening(target.Owner()); }

size_t TweenService::ActiveCount() const {
  // Counted, not kept: a tween whose object died since the last step is over.
  size_t n = 0;
  for (const Hot& h : hot_) n += !h.Has(kKilled) && !At(h.slot).Orphaned() ? 1 : 0;
  return n;
}

void TweenService::BeforeDestroy(GameObject& go) { KillAll(&go); }

void TweenService::MarkKilled(Record& r) {
  HotOf(r).flags |= kKilled;
  needSweep_ = true;
}

void TweenService::Release(uint32_t index) {
  Record& r = At(index);
  // Captures die here, after the pass: a callback may have killed its own
  // tween while it ran. Only then does the slot go back on the free list, so
  // nothing a capture's destructor starts can land in it.
  r.onValue = nullptr;
  r.onUpdate = nullptr;
  r.onStep = nullptr;
  r.onComplete = nullptr;
  r.target.Reset();
  r.owner.Reset();
  r.targetLife = r.ownerLife = nullptr;
  r.inUse = false;
  r.nextFree = freeHead_;
  freeHead_ = index;
}

void TweenService::Sweep() {
  needSweep_ = false;
  size_t kept = 0;
  // Re-read the size: a destructor run by Release may start a tween (appended,
  // so it is kept and moved down like the rest).
  for (size_t i = 0; i < hot_.size(); ++i) {
    if (hot_[i].Has(kKilled)) {
      const uint32_t slot = hot_[i].slot;
      // Out of the array first: the record no longer names an entry.
      At(slot).hot = kNone;
      Release(slot);
      continue;
    }
    if (kept != i) {
      hot_[kept] = hot_[i];
      At(hot_[kept].slot).hot = static_cast<uint32_t>(kept);
    }
    ++kept;
  }
  hot_.resize(kept);
}

void TweenService::TweenStep() {
  const Time& time = engine_.GetTime();
  const double frame[2] = {time.deltaTime, time.unscaledDeltaTime};  // by the unscaled flag
  // Lives are looked at only after the engine destroyed something (or moved
  // objects between parents, which also tells whether a target is a root),
  // and for the few tweens on objects outside its destroy path.
  const uint64_t version = engine_.HierarchyVersion();
  bool recheck = version != livesChecked_;
  // Tweens started by callbacks during the pass wait for the next frame.
  const size_t n = hot_.size();
  for (size_t i = 0; i < n; ++i) {
    Hot& h = hot_[i];
    if ((h.flags & (kKilled | kCheckLife | kWaiting)) == 0 && !recheck) {
      // The common frame: running, nothing to look at but the clock.
      const double dt =
          h.Has(kScaled) ? frame[h.Has(kUnscaled)] * At(h.slot).timeScale : frame[h.Has(kUnscaled)];
      if (!(dt > 0)) continue;  // frozen: time scale 0
      h.elapsed += dt;
      if (Advance(i)) recheck = engine_.HierarchyVersion() != version;
      continue;
    }
    if (h.Has(kKilled)) continue;
    if (recheck || h.Has(kCheckLife)) {
      Record& r = At(h.slot);
      if (r.Orphaned()) {
        MarkKilled(r);
        continue;
      }
      const GameObject* go = h.transform ? h.transform->Owner() : nullptr;
      h.Set(kRoot, go && !go->Parent());
    }
    const double dt = frame[h.Has(kUnscaled)] * At(h.slot).timeScale;
    if (!h.Has(kWaiting)) {
      if (!(dt > 0)) continue;  // frozen: time scale 0
      h.elapsed += dt;
    } else {
      const bool begun = Begin(i, dt);
      recheck = recheck || engine_.HierarchyVersion() != version;  // a getter destroyed something
      if (!begun) continue;                                        // still waiting out its delay
    }
    // Only outside code can destroy things: the version is read again after it ran.
    if (Advance(i)) recheck = recheck || engine_.HierarchyVersion() != version;
  }
  // Every entry was looked at against this version, or it was clean already.
  if (engine_.HierarchyVersion() == version) livesChecked_ = version;
  if (needSweep_) Sweep();
}

bool TweenService::Begin(size_t at, double dt) {
  Hot& h = hot_[at];
  const Record& r = At(h.slot);
  h.elapsed += dt;
  if (h.elapsed + kLoopSlack < r.delay) return false;
  Start(at);
  Hot& moved = hot_[at];     // a getter may have started tweens
  moved.elapsed -= r.delay;  // what the frame had left after the delay
  return true;
}

void TweenService::Start(size_t at) {
  Record& r = At(hot_[at].slot);
  glm::vec4 start = r.start;
  {
    const Hot& h = hot_[at];
    Transform* tr = h.transform;
    switch (h.kind) {
      case Kind::Position:
      case Kind::Jump:
        start = glm::vec4(tr->Position(), 0);
        break;
      case Kind::LocalPosition:
      case Kind::PunchPosition:
        start = glm::vec4(tr->LocalPosition(), 0);
        break;
      case Kind::PositionAxis:
        start = glm::vec4(tr->Position()[h.axis], 0, 0, 0);
        break;
      case Kind::LocalPositionAxis:
        start = glm::vec4(tr->LocalPosition()[h.axis], 0, 0, 0);
        break;
      case Kind::Rotation:
        start = glm::vec4(tr->EulerAngles(), 0);
        break;
      case Kind::LocalRotation:
      case Kind::PunchRotation:
        start = glm::vec4(tr->LocalEulerAngles(), 0);
        break;
      case Kind::LocalScale:
      case Kind::PunchScale:
        start = glm::vec4(tr->LocalScale(), 0);
        break;
      case Kind::LocalScaleAxis:
        start = glm::vec4(tr->LocalScale()[h.axis], 0, 0, 0);
        break;
      case Kind::Number:
        break;  // given at creation
      case Kind::Float:
      case Kind::Vec4:
        break;  // read below, with no reference into the array held
    }
  }
  if (hot_[at].kind == Kind::Float) start = glm::vec4(r.floatGet(r.accessorOwner), 0, 0, 0);
  if (hot_[at].kind == Kind::Vec4) start = r.vec4Get(r.accessorOwner);
  r.start = start;
  Hot& h = hot_[at];
  h.Set(kWaiting, false);
  const glm::vec4 given(h.change, r.changeW);
  glm::vec4 change = given;
  switch (h.kind) {
    case Kind::PunchPosition:
    case Kind::PunchScale:
    case Kind::PunchRotation:
      break;  // change holds the strength
    default:
      change = r.relative ? given : given - r.start;
      break;
  }
  if ((h.kind == Kind::Rotation || h.kind == Kind::LocalRotation) && !r.relative &&
      r.rotateMode == RotateMode::Fast) {
    for (int i = 0; i < 3; ++i) change[i] = ShortestDegrees(change[i]);
  }
  h.change = glm::vec3(change);
  r.changeW = change.w;
  const bool punch =
      h.kind == Kind::PunchPosition || h.kind == Kind::PunchScale || h.kind == Kind::PunchRotation;
  if (r.speedBased && !punch) {
    const double speed = h.duration;
    const auto distance = static_cast<double>(glm::length(change));
    h.duration = speed > 0.0 ? distance / speed : std::numeric_limits<double>::infinity();
  }
  h.invDuration = h.duration > 0.0 ? 1.0 / h.duration : 0.0;
  h.base = glm::vec3(r.start);
  r.baseW = r.start.w;
}

[[gnu::always_inline]] inline void TweenService::WriteTransform(const Hot& h, glm::vec3 v) {
  Transform* tr = h.transform;
  switch (h.kind) {
    case Kind::Position:
    case Kind::Jump:
      // Most movers are root objects, whose world position is their local one:
      // skip the trip through the parent chain.
      if (h.Has(kRoot))
        tr->SetLocalPosition(v);
      else
        tr->SetPosition(v);
      break;
    case Kind::LocalPosition:
    case Kind::PunchPosition:
      tr->SetLocalPosition(v);
      break;
    case Kind::PositionAxis: {
      glm::vec3 p = tr->Position();
      p[h.axis] = v.x;
      tr->SetPosition(p);
      break;
    }
    case Kind::LocalPositionAxis: {
      glm::vec3 p = tr->LocalPosition();
      p[h.axis] = v.x;
      tr->SetLocalPosition(p);
      break;
    }
    case Kind::Rotation:
      tr->SetEulerAngles(v);
      break;
    case Kind::LocalRotation:
    case Kind::PunchRotation:
      tr->SetLocalEulerAngles(v);
      break;
    case Kind::LocalScale:
    case Kind::PunchScale:
      tr->SetLocalScale(v);
      break;
    case Kind::LocalScaleAxis: {
      glm::vec3 s = tr->LocalScale();
      s[h.axis] = v.x;
      tr->SetLocalScale(s);
      break;
    }
    default:
      break;
  }
}

void TweenService::WriteOther(size_t at, float e) {
  const Hot& h = hot_[at];
  const Record& r = At(h.slot);
  const glm::vec4 base(h.base, r.baseW);
  const glm::vec4 change(h.change, r.changeW);
  // The setters and callbacks below are the last use of h: they may move the array.
  switch (h.kind) {
    case Kind::Number:
      if (r.onValue) r.onValue(base.x + change.x * e);
      break;
    case Kind::Float:
      r.floatSet(r.accessorOwner, base.x + change.x * e);
      break;
    case Kind::Vec4:
      r.vec4Set(r.accessorOwner, base + change * e);
      break;
    case Kind::PunchPosition:
    case Kind::PunchScale:
    case Kind::PunchRotation: {
      // Out along the strength and back, shrinking to nothing at the end; the
      // swings past the start are cut by the elasticity.
      float swing = std::sin(2.0f * std::numbers::pi_v<float> * r.shapeA * e);
      if (swing < 0.0f) swing *= r.shapeB;
      WriteTransform(h, glm::vec3(r.start + change * ((1.0f - e) * swing)));
      break;
    }
    case Kind::Jump: {
      glm::vec4 v = base + change * e;
      // The phase within the current hop, so every landing is exactly on the line.
      const float hops = r.shapeB * e;
      v.y += r.shapeA * std::sin(std::numbers::pi_v<float> * (hops - std::floor(hops)));
      WriteTransform(h, glm::vec3(v));
      break;
    }
    default:
      break;
  }
}

bool TweenService::EndLoops(Hot& h, Record& r, double& ended) {
  bool done;
  const double before = r.loop;
  if (h.duration > 0.0) {
    // Only whole loops come off, so the leftover carries into the next loop
    // and the tween keeps to its timeline however the frames fall. More than
    // one loop ends on a long frame.
    const double crossed = std::floor((h.elapsed + kLoopSlack) / h.duration);
    r.loop += crossed;
    h.elapsed -= crossed * h.duration;
    done = r.loops >= 0 && r.loop >= r.loops;
    ended = (done ? r.loops : r.loop) - before;
  } else {
    // No length: a finite tween ends at once; an endless one holds its end,
    // a loop a frame.
    done = r.loops >= 0;
    ended = done ? r.loops : 1;
  }
  // The loop the value now belongs to: a finished tween shows the end of its last.
  const double loop = done ? r.loops - 1 : r.loop;
  h.Set(kReversed, r.loopType == LoopType::Yoyo && (static_cast<int64_t>(loop) & 1) != 0);
  if (r.loopType == LoopType::Incremental) {
    const glm::vec4 base = r.start + glm::vec4(h.change, r.changeW) * static_cast<float>(loop);
    h.base = glm::vec3(base);
    r.baseW = base.w;
  }
  return done;
}

[[gnu::always_inline]] inline bool TweenService::Advance(size_t at) {
  Hot& h = hot_[at];
  bool done = false;
  double ended = 0;
  Record* r = nullptr;  // only for loop ends and callbacks: the common frame never reads it
  if (h.elapsed + kLoopSlack >= h.duration) {
    r = &At(h.slot);
    done = EndLoops(h, *r, ended);
  }
  float e;
  if (!done && h.duration > 0.0) {
    // Inside the loop t is in [0, 1) (less a hair of slack), so the curve is
    // read straight from the table: Evaluate's pinning is only for the ends.
    const auto t = static_cast<float>(h.elapsed * h.invDuration);
    const float at = h.Has(kReversed) ? 1.0f - t : t;
    e = h.ease == Ease::OutQuad ? OutQuadCurve(at) : kEaseCurves[static_cast<size_t>(h.ease)](at);
  } else {
    e = h.Has(kReversed) ? 0.0f : 1.0f;  // the pinned end of the loop
  }
  bool outside = false;
  // Most tweens move a root object or a local position: straight to the
  // store, axis by axis, so the value never makes a trip through the stack.
  if (h.kind == Kind::LocalPosition || (h.kind == Kind::Position && h.Has(kRoot))) {
    h.transform->SetLocalPosition(
        {h.base.x + h.change.x * e, h.base.y + h.change.y * e, h.base.z + h.change.z * e});
  } else if (h.kind < Kind::Number) {
    WriteTransform(h, glm::vec3(h.base) + glm::vec3(h.change) * e);
  } else {
    outside = h.kind == Kind::Number || h.kind == Kind::Float || h.kind == Kind::Vec4;
    WriteOther(at, e);
  }
  const Hot& now = hot_[at];
  // A loop end (r is set) or a callback every frame: the rest is in the Record.
  if (r || now.Has(kCallsBack)) {
    Record& rec = r ? *r : At(now.slot);
    if (rec.hasUpdate || done || (ended > 0 && rec.hasStep)) {
      Notify(rec, ended, done);
      outside = true;
    }
  }
  return outside;
}

void TweenService::Notify(Record& r, double loopsEnded, bool done) {
  if (HotOf(r).Has(kKilled)) return;  // by a setter or number callback just now
  if (r.hasUpdate) {
    // Held aside while it runs, as it may replace itself through its handle.
    auto fn = std::move(r.onUpdate);
    const uint8_t sets = r.updateSets;
    fn();
    if (r.updateSets == sets) r.onUpdate = std::move(fn);
    if (HotOf(r).Has(kKilled)) return;
  }
  for (double i = 0; i < loopsEnded && r.hasStep; ++i) {
    auto fn = std::move(r.onStep);
    const uint8_t sets = r.stepSets;
    fn();
    if (r.stepSets == sets) r.onStep = std::move(fn);
    if (HotOf(r).Has(kKilled)) return;
  }
  if (done) {
    MarkKilled(r);  // before the callback: it may start tweens or kill this one
    if (r.onComplete) {
      auto fn = std::move(r.onComplete);
      fn();
    }
  }
}

}  // namespace eng
