#include "engine/tween/TweenService.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace eng {
namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kChunkShift = 8;
constexpr uint32_t kChunkSize = 1u << kChunkShift;
// Float frame times summed over many frames land a hair either side of a loop
// boundary; a loop that is a microsecond from its end counts as ended, so
// three loops of 1 s stepped by 0.3 s end on the 10th frame, not the 11th.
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

struct TweenService::Record {
  double time = 0;  // own clock since creation, delay included
  float duration = 0;  // seconds per loop; the speed until a speed-based tween starts
  float delay = 0;
  float timeScale = 1;
  int loops = 1;  // -1: endless
  uint32_t generation = 0;
  uint32_t nextFree = kNone;
  Kind kind = Kind::Number;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  RotateMode rotateMode = RotateMode::Fast;
  uint8_t axis = 0;
  bool inUse = false;
  bool killed = false;
  bool started = false;
  bool relative = false;
  bool speedBased = false;
  bool unscaled = false;
  bool hasTarget = false;
  bool hasOwner = false;
  glm::vec4 start{0.0f};
  glm::vec4 change{0.0f};  // end - start once started; the end as given before that
  float shapeA = 0;        // punch: oscillations; jump: height
  float shapeB = 0;        // punch: elasticity; jump: count
  Transform* transform = nullptr;
  Object* accessorOwner = nullptr;
  FloatGetter floatGet = nullptr;
  FloatSetter floatSet = nullptr;
  Vec4Getter vec4Get = nullptr;
  Vec4Setter vec4Set = nullptr;
  RefBase target;  // the object it acts on: its death ends the tween
  RefBase owner;   // SetOwner
  std::function<void(float)> onValue;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;

  [[nodiscard]] bool Orphaned() const { return (hasTarget && !target) || (hasOwner && !owner); }
};

// ---- Tween handle ---------------------------------------------------------

Tween Tween::SetEase(Ease ease) const {
  if (auto* r = TweenService::Resolve(*this)) r->ease = ease;
  return *this;
}

Tween Tween::SetDelay(float seconds) const {
  if (auto* r = TweenService::Resolve(*this); r && !r->started) r->delay = std::max(0.0f, seconds);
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
  if (auto* r = TweenService::Resolve(*this); r && !r->started) r->relative = relative;
  return *this;
}

Tween Tween::SetSpeedBased(bool speedBased) const {
  if (auto* r = TweenService::Resolve(*this); r && !r->started) r->speedBased = speedBased;
  return *this;
}

Tween Tween::SetUpdate(bool unscaled) const {
  if (auto* r = TweenService::Resolve(*this)) r->unscaled = unscaled;
  return *this;
}

Tween Tween::SetTimeScale(float scale) const {
  if (auto* r = TweenService::Resolve(*this)) r->timeScale = scale > 0.0f ? scale : 0.0f;
  return *this;
}

Tween Tween::SetOwner(Object* owner) const {
  if (auto* r = TweenService::Resolve(*this)) {
    r->owner.Reset(owner);
    r->hasOwner = owner != nullptr;
  }
  return *this;
}

Tween Tween::OnUpdate(std::function<void()> fn) const {
  if (auto* r = TweenService::Resolve(*this)) r->onUpdate = std::move(fn);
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

void TweenService::Grow() {
  const auto first = static_cast<uint32_t>(capacity_);
  chunks_.push_back(std::make_unique<Record[]>(kChunkSize));
  capacity_ += kChunkSize;
  // Lowest index on top, so a fresh pool hands out slots in order.
  for (uint32_t i = kChunkSize; i-- > 0;) {
    At(first + i).nextFree = freeHead_;
    freeHead_ = first + i;
  }
  active_.reserve(capacity_);
}

TweenService::Record* TweenService::Resolve(const Tween& tween) {
  if (!tween.service_ || tween.generation_ == 0) return nullptr;
  // The service may be gone (a component killing its tween during engine
  // teardown): only touch it if it is still on the live list.
  const TweenService* s = gNewestLive;
  while (s && s != tween.service_) s = s->olderLive_;
  if (!s || tween.index_ >= s->capacity_) return nullptr;
  Record& r = s->At(tween.index_);
  if (!r.inUse || r.killed || r.generation != tween.generation_ || r.Orphaned()) return nullptr;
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
  r.time = 0;
  r.duration = duration > 0.0f ? duration : 0.0f;  // also turns NaN into 0
  r.delay = 0;
  r.timeScale = 1;
  r.loops = 1;
  r.kind = kind;
  r.ease = Ease::OutQuad;
  r.loopType = LoopType::Restart;
  r.rotateMode = RotateMode::Fast;
  r.axis = 0;
  r.inUse = true;
  r.killed = false;
  r.started = false;
  r.relative = false;
  r.speedBased = false;
  r.unscaled = false;
  r.hasTarget = target != nullptr;
  r.hasOwner = false;
  r.start = glm::vec4(0.0f);
  r.change = end;
  r.shapeA = r.shapeB = 0;
  r.transform = transform;
  r.accessorOwner = nullptr;
  r.target.Reset(target);
  active_.push_back(index);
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
  At(t.index_).axis = static_cast<uint8_t>(axis);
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
  At(t.index_).axis = static_cast<uint8_t>(axis);
  return t;
}

Tween TweenService::Punch(Kind kind, Transform& target, glm::vec3 strength, float duration, int vibrato,
                          float elasticity) {
  Tween t = Create(kind, &target, target.Owner(), glm::vec4(strength, 0), duration);
  Record& r = At(t.index_);
  // At least one full swing, or the punch would never come back through start.
  r.shapeA = std::max(1.0f, static_cast<float>(std::max(vibrato, 0)) * r.duration);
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
  for (uint32_t index : active_) {
    Record& r = At(index);
    if (r.killed || (r.target.GetObject() != target && r.owner.GetObject() != target)) continue;
    MarkKilled(r);
    ++n;
  }
  return n;
}

size_t TweenService::KillAll(Transform& target) { return KillAll(target.Owner()); }

bool TweenService::IsTweening(Object* target) const {
  if (!target) return false;
  for (uint32_t index : active_) {
    const Record& r = At(index);
    if (!r.killed && !r.Orphaned() && (r.target.GetObject() == target || r.owner.GetObject() == target))
      return true;
  }
  return false;
}

bool TweenService::IsTweening(Transform& target) const { return IsTweening(target.Owner()); }

size_t TweenService::ActiveCount() const {
  // Counted, not kept: a tween whose object died since the last step is over.
  size_t n = 0;
  for (uint32_t index : active_) {
    const Record& r = At(index);
    n += !r.killed && !r.Orphaned() ? 1 : 0;
  }
  return n;
}

void TweenService::BeforeDestroy(GameObject& go) { KillAll(&go); }

void TweenService::MarkKilled(Record& r) {
  r.killed = true;
  needSweep_ = true;
}

void TweenService::Release(uint32_t index) {
  Record& r = At(index);
  // Captures die here, after the pass: a callback may have killed its own
  // tween while it ran. Only then does the slot go back on the free list, so
  // nothing a capture's destructor starts can land in it.
  r.onValue = nullptr;
  r.onUpdate = nullptr;
  r.onComplete = nullptr;
  r.target.Reset();
  r.owner.Reset();
  r.inUse = false;
  r.nextFree = freeHead_;
  freeHead_ = index;
}

void TweenService::Sweep() {
  needSweep_ = false;
  size_t kept = 0;
  // Re-read the size: a destructor run by Release may start a tween.
  for (size_t i = 0; i < active_.size(); ++i) {
    const uint32_t index = active_[i];
    if (At(index).killed)
      Release(index);
    else
      active_[kept++] = index;
  }
  active_.resize(kept);
}

void TweenService::TweenStep() {
  const Time& time = engine_.GetTime();
  // Tweens started by callbacks during the pass wait for the next frame.
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    Record& r = At(active_[i]);
    if (r.killed) continue;
    if (r.Orphaned()) {
      MarkKilled(r);
      continue;
    }
    const float frame = r.unscaled ? time.unscaledDeltaTime : time.deltaTime;
    Advance(r, static_cast<double>(frame) * r.timeScale);
  }
  if (needSweep_) Sweep();
}

void TweenService::Start(Record& r) {
  r.started = true;
  Transform* tr = r.transform;
  const glm::vec4 given = r.change;
  switch (r.kind) {
    case Kind::Position:
    case Kind::Jump: r.start = glm::vec4(tr->Position(), 0); break;
    case Kind::LocalPosition:
    case Kind::PunchPosition: r.start = glm::vec4(tr->LocalPosition(), 0); break;
    case Kind::PositionAxis: r.start = glm::vec4(tr->Position()[r.axis], 0, 0, 0); break;
    case Kind::LocalPositionAxis: r.start = glm::vec4(tr->LocalPosition()[r.axis], 0, 0, 0); break;
    case Kind::Rotation: r.start = glm::vec4(tr->EulerAngles(), 0); break;
    case Kind::LocalRotation:
    case Kind::PunchRotation: r.start = glm::vec4(tr->LocalEulerAngles(), 0); break;
    case Kind::LocalScale:
    case Kind::PunchScale: r.start = glm::vec4(tr->LocalScale(), 0); break;
    case Kind::LocalScaleAxis: r.start = glm::vec4(tr->LocalScale()[r.axis], 0, 0, 0); break;
    case Kind::Number: break;  // given at creation
    case Kind::Float: r.start = glm::vec4(r.floatGet(r.accessorOwner), 0, 0, 0); break;
    case Kind::Vec4: r.start = r.vec4Get(r.accessorOwner); break;
  }
  switch (r.kind) {
    case Kind::PunchPosition:
    case Kind::PunchScale:
    case Kind::PunchRotation: break;  // change holds the strength
    default: r.change = r.relative ? given : given - r.start; break;
  }
  if ((r.kind == Kind::Rotation || r.kind == Kind::LocalRotation) && !r.relative &&
      r.rotateMode == RotateMode::Fast) {
    for (int i = 0; i < 3; ++i) r.change[i] = ShortestDegrees(r.change[i]);
  }
  if (r.speedBased) {
    const float speed = r.duration;
    const float distance = glm::length(r.change);
    r.duration = speed > 0.0f ? distance / speed : std::numeric_limits<float>::infinity();
  }
}

void TweenService::Write(Record& r, glm::vec4 v) {
  Transform* tr = r.transform;
  switch (r.kind) {
    case Kind::Position:
    case Kind::Jump: tr->SetPosition(glm::vec3(v)); break;
    case Kind::LocalPosition:
    case Kind::PunchPosition: tr->SetLocalPosition(glm::vec3(v)); break;
    case Kind::PositionAxis: {
      glm::vec3 p = tr->Position();
      p[r.axis] = v.x;
      tr->SetPosition(p);
      break;
    }
    case Kind::LocalPositionAxis: {
      glm::vec3 p = tr->LocalPosition();
      p[r.axis] = v.x;
      tr->SetLocalPosition(p);
      break;
    }
    case Kind::Rotation: tr->SetEulerAngles(glm::vec3(v)); break;
    case Kind::LocalRotation:
    case Kind::PunchRotation: tr->SetLocalEulerAngles(glm::vec3(v)); break;
    case Kind::LocalScale:
    case Kind::PunchScale: tr->SetLocalScale(glm::vec3(v)); break;
    case Kind::LocalScaleAxis: {
      glm::vec3 s = tr->LocalScale();
      s[r.axis] = v.x;
      tr->SetLocalScale(s);
      break;
    }
    case Kind::Number:
      if (r.onValue) {
        // Moved out while it runs: it may replace itself through the handle.
        auto fn = std::move(r.onValue);
        fn(v.x);
        if (!r.onValue) r.onValue = std::move(fn);
      }
      break;
    case Kind::Float: r.floatSet(r.accessorOwner, v.x); break;
    case Kind::Vec4: r.vec4Set(r.accessorOwner, v); break;
  }
}

void TweenService::Advance(Record& r, double dt) {
  if (r.started && !(dt > 0)) return;  // frozen: time scale 0
  r.time += dt;
  if (!r.started) {
    if (r.time < r.delay) return;
    Start(r);
  }

  // Position in the timeline from the clock alone: the leftover of each loop
  // carries into the next, and no per-frame rounding accumulates.
  const double local = r.time - r.delay;
  const auto duration = static_cast<double>(r.duration);
  double loop = 0;
  float t = 1.0f;
  bool done;
  if (duration > 0) {
    loop = std::floor((local + kLoopSlack) / duration);
    done = r.loops >= 0 && loop >= r.loops;
    if (done)
      loop = r.loops - 1;
    else
      t = std::clamp(static_cast<float>((local - loop * duration) / duration), 0.0f, 1.0f);
  } else {
    // No length: a finite tween ends at once; an endless one just holds its end.
    done = r.loops >= 0;
    loop = done ? r.loops - 1 : 0;
  }

  const bool backwards = r.loopType == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0;
  const float e = Evaluate(r.ease, backwards ? 1.0f - t : t);
  glm::vec4 value;
  switch (r.kind) {
    case Kind::PunchPosition:
    case Kind::PunchScale:
    case Kind::PunchRotation: {
      float swing = std::sin(2.0f * std::numbers::pi_v<float> * r.shapeA * e);
      if (swing < 0.0f) swing *= r.shapeB;
      value = r.start + r.change * ((1.0f - e) * swing);
      break;
    }
    default: {
      glm::vec4 base = r.start;
      if (r.loopType == LoopType::Incremental) base += r.change * static_cast<float>(loop);
      value = base + r.change * e;
      if (r.kind == Kind::Jump)
        value.y += r.shapeA * std::fabs(std::sin(std::numbers::pi_v<float> * r.shapeB * e));
      break;
    }
  }

  Write(r, value);
  if (r.killed) return;
  if (r.onUpdate) {
    auto fn = std::move(r.onUpdate);
    fn();
    if (!r.onUpdate) r.onUpdate = std::move(fn);
    if (r.killed) return;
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
