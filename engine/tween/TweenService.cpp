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

// What the pass reads every frame comes first, on the first two cache lines;
// the rest is touched when a tween starts, loops, calls back or dies.
struct alignas(64) TweenService::Record {
  double elapsed = 0;   // into the delay until started, then into the current loop
  double duration = 0;  // seconds per loop; the speed until a speed-based tween starts
  double invDuration = 0;
  float timeScale = 1;
  // Raw views of the life records held by target and owner below.
  const ObjectLife* targetLife = nullptr;
  const ObjectLife* ownerLife = nullptr;
  Transform* transform = nullptr;
  Kind kind = Kind::Number;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  uint8_t axis = 0;
  bool killed = false;
  bool started = false;
  bool unscaled = false;
  bool hasUpdate = false;
  bool hasStep = false;
  bool reversed = false;   // a yoyo on its way back
  glm::vec4 base{0.0f};    // where this loop starts: moves on with incremental loops
  glm::vec4 change{0.0f};  // end - start once started; the end as given before that

  glm::vec4 start{0.0f};
  double loop = 0;  // loops completed
  int loops = 1;    // -1: endless
  float delay = 0;

  uint32_t generation = 0;
  uint32_t index = 0;  // its own slot
  uint32_t nextFree = kNone;
  RotateMode rotateMode = RotateMode::Fast;
  bool inUse = false;
  bool relative = false;
  bool speedBased = false;
  uint8_t updateSets = 0;  // bumped by OnUpdate, so a callback that replaced itself is kept
  uint8_t stepSets = 0;    // the same for OnStepComplete
  float shapeA = 0;        // punch: oscillations; jump: height
  float shapeB = 0;        // punch: elasticity; jump: count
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
    r->ownerLife = owner ? owner->Life().get() : nullptr;
  }
  return *this;
}

Tween Tween::OnUpdate(std::function<void()> fn) const {
  if (auto* r = TweenService::Resolve(*this)) {
    r->onUpdate = std::move(fn);
    r->hasUpdate = static_cast<bool>(r->onUpdate);
    ++r->updateSets;
  }
  return *this;
}

Tween Tween::OnStepComplete(std::function<void()> fn) const {
  if (auto* r = TweenService::Resolve(*this)) {
    r->onStep = std::move(fn);
    r->hasStep = static_cast<bool>(r->onStep);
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
    At(first + i).index = first + i;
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
  r.elapsed = 0;
  r.loop = 0;
  r.duration = duration > 0.0f ? duration : 0.0;  // also turns NaN into 0
  r.reversed = false;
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
  r.hasUpdate = false;
  r.hasStep = false;
  r.targetLife = target ? target->Life().get() : nullptr;
  r.ownerLife = nullptr;
  r.start = glm::vec4(0.0f);
  r.change = end;
  r.shapeA = r.shapeB = 0;
  r.transform = transform;
  r.accessorOwner = nullptr;
  r.target.Reset(target);
  active_.push_back(&r);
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
  r.shapeA = std::max(1.0f, static_cast<float>(std::max(vibrato, 0)) * static_cast<float>(r.duration));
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
  for (Record* rec : active_) {
    Record& r = *rec;
    if (r.killed || (r.target.GetObject() != target && r.owner.GetObject() != target)) continue;
    MarkKilled(r);
    ++n;
  }
  return n;
}

size_t TweenService::KillAll(const Transform& target) { return KillAll(target.Owner()); }

bool TweenService::IsTweening(Object* target) const {
  if (!target) return false;
  for (const Record* rec : active_) {
    const Record& r = *rec;
    if (!r.killed && !r.Orphaned() && (r.target.GetObject() == target || r.owner.GetObject() == target))
      return true;
  }
  return false;
}

bool TweenService::IsTweening(const Transform& target) const { return IsTweening(target.Owner()); }

size_t TweenService::ActiveCount() const {
  // Counted, not kept: a tween whose object died since the last step is over.
  size_t n = 0;
  for (const Record* rec : active_) {
    const Record& r = *rec;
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
  r.onStep = nullptr;
  r.onComplete = nullptr;
  r.hasUpdate = false;
  r.hasStep = false;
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
  // Re-read the size: a destructor run by Release may start a tween.
  for (size_t i = 0; i < active_.size(); ++i) {
    Record* r = active_[i];
    if (r->killed)
      Release(r->index);
    else
      active_[kept++] = r;
  }
  active_.resize(kept);
}

void TweenService::TweenStep() {
  const Time& time = engine_.GetTime();
  const double frame[2] = {time.deltaTime, time.unscaledDeltaTime};  // by the unscaled flag
  // Tweens started by callbacks during the pass wait for the next frame.
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    Record& r = *active_[i];
    if (r.killed) continue;
    if (r.Orphaned()) {
      MarkKilled(r);
      continue;
    }
    const double dt = frame[r.unscaled] * r.timeScale;
    if (r.started) {
      if (!(dt > 0)) continue;  // frozen: time scale 0
      r.elapsed += dt;
    } else if (!Begin(r, dt)) {
      continue;  // still waiting out its delay
    }
    Advance(r);
  }
  if (needSweep_) Sweep();
}

bool TweenService::Begin(Record& r, double dt) {
  r.elapsed += dt;
  if (r.elapsed + kLoopSlack < r.delay) return false;
  Start(r);
  r.elapsed -= r.delay;  // what the frame had left after the delay
  return true;
}

void TweenService::Start(Record& r) {
  r.started = true;
  Transform* tr = r.transform;
  const glm::vec4 given = r.change;
  switch (r.kind) {
    case Kind::Position:
    case Kind::Jump:
      r.start = glm::vec4(tr->Position(), 0);
      break;
    case Kind::LocalPosition:
    case Kind::PunchPosition:
      r.start = glm::vec4(tr->LocalPosition(), 0);
      break;
    case Kind::PositionAxis:
      r.start = glm::vec4(tr->Position()[r.axis], 0, 0, 0);
      break;
    case Kind::LocalPositionAxis:
      r.start = glm::vec4(tr->LocalPosition()[r.axis], 0, 0, 0);
      break;
    case Kind::Rotation:
      r.start = glm::vec4(tr->EulerAngles(), 0);
      break;
    case Kind::LocalRotation:
    case Kind::PunchRotation:
      r.start = glm::vec4(tr->LocalEulerAngles(), 0);
      break;
    case Kind::LocalScale:
    case Kind::PunchScale:
      r.start = glm::vec4(tr->LocalScale(), 0);
      break;
    case Kind::LocalScaleAxis:
      r.start = glm::vec4(tr->LocalScale()[r.axis], 0, 0, 0);
      break;
    case Kind::Number:
      break;  // given at creation
    case Kind::Float:
      r.start = glm::vec4(r.floatGet(r.accessorOwner), 0, 0, 0);
      break;
    case Kind::Vec4:
      r.start = r.vec4Get(r.accessorOwner);
      break;
  }
  switch (r.kind) {
    case Kind::PunchPosition:
    case Kind::PunchScale:
    case Kind::PunchRotation:
      break;  // change holds the strength
    default:
      r.change = r.relative ? given : given - r.start;
      break;
  }
  if ((r.kind == Kind::Rotation || r.kind == Kind::LocalRotation) && !r.relative &&
      r.rotateMode == RotateMode::Fast) {
    for (int i = 0; i < 3; ++i) r.change[i] = ShortestDegrees(r.change[i]);
  }
  const bool punch =
      r.kind == Kind::PunchPosition || r.kind == Kind::PunchScale || r.kind == Kind::PunchRotation;
  if (r.speedBased && !punch) {
    const double speed = r.duration;
    const auto distance = static_cast<double>(glm::length(r.change));
    r.duration = speed > 0.0 ? distance / speed : std::numeric_limits<double>::infinity();
  }
  r.invDuration = r.duration > 0.0 ? 1.0 / r.duration : 0.0;
  r.base = r.start;
}

[[gnu::always_inline]] inline void TweenService::WriteTransform(Record& r, glm::vec3 v) {
  Transform* tr = r.transform;
  switch (r.kind) {
    case Kind::Position:
    case Kind::Jump:
      // Most movers are root objects, whose world position is their local one:
      // skip the trip through the parent chain.
      if (tr->Owner() && !tr->Owner()->Parent())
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
      s[r.axis] = v.x;
      tr->SetLocalScale(s);
      break;
    }
    default:
      break;
  }
}

void TweenService::WriteOther(Record& r, float e) {
  const glm::vec4 base = r.base;
  switch (r.kind) {
    case Kind::Number:
      if (r.onValue) r.onValue(base.x + r.change.x * e);
      break;
    case Kind::Float:
      r.floatSet(r.accessorOwner, base.x + r.change.x * e);
      break;
    case Kind::Vec4:
      r.vec4Set(r.accessorOwner, base + r.change * e);
      break;
    case Kind::PunchPosition:
    case Kind::PunchScale:
    case Kind::PunchRotation: {
      // Out along the strength and back, shrinking to nothing at the end; the
      // swings past the start are cut by the elasticity.
      float swing = std::sin(2.0f * std::numbers::pi_v<float> * r.shapeA * e);
      if (swing < 0.0f) swing *= r.shapeB;
      WriteTransform(r, glm::vec3(r.start + r.change * ((1.0f - e) * swing)));
      break;
    }
    case Kind::Jump: {
      glm::vec4 v = base + r.change * e;
      // The phase within the current hop, so every landing is exactly on the line.
      const float hops = r.shapeB * e;
      v.y += r.shapeA * std::sin(std::numbers::pi_v<float> * (hops - std::floor(hops)));
      WriteTransform(r, glm::vec3(v));
      break;
    }
    default:
      break;
  }
}

bool TweenService::EndLoops(Record& r, double& ended) {
  bool done;
  const double before = r.loop;
  if (r.duration > 0.0) {
    // Only whole loops come off, so the leftover carries into the next loop
    // and the tween keeps to its timeline however the frames fall. More than
    // one loop ends on a long frame.
    const double crossed = std::floor((r.elapsed + kLoopSlack) / r.duration);
    r.loop += crossed;
    r.elapsed -= crossed * r.duration;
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
  r.reversed = r.loopType == LoopType::Yoyo && (static_cast<int64_t>(loop) & 1) != 0;
  if (r.loopType == LoopType::Incremental) r.base = r.start + r.change * static_cast<float>(loop);
  return done;
}

[[gnu::always_inline]] inline void TweenService::Advance(Record& r) {
  bool done = false;
  double ended = 0;
  if (r.elapsed + kLoopSlack >= r.duration) done = EndLoops(r, ended);
  float e;
  if (!done && r.duration > 0.0) {
    // Inside the loop t is in [0, 1) (less a hair of slack), so the curve is
    // read straight from the table: Evaluate's pinning is only for the ends.
    const auto t = static_cast<float>(r.elapsed * r.invDuration);
    e = kEaseCurves[static_cast<size_t>(r.ease)](r.reversed ? 1.0f - t : t);
  } else {
    e = r.reversed ? 0.0f : 1.0f;  // the pinned end of the loop
  }
  if (r.kind < Kind::Number)
    WriteTransform(r, glm::vec3(r.base) + glm::vec3(r.change) * e);
  else
    WriteOther(r, e);
  if (r.hasUpdate || done || (ended > 0 && r.hasStep)) Notify(r, ended, done);
}

void TweenService::Notify(Record& r, double loopsEnded, bool done) {
  if (r.killed) return;  // by a setter or number callback just now
  if (r.hasUpdate) {
    // Held aside while it runs, as it may replace itself through its handle.
    auto fn = std::move(r.onUpdate);
    const uint8_t sets = r.updateSets;
    fn();
    if (r.updateSets == sets) r.onUpdate = std::move(fn);
    if (r.killed) return;
  }
  for (double i = 0; i < loopsEnded && r.hasStep; ++i) {
    auto fn = std::move(r.onStep);
    const uint8_t sets = r.stepSets;
    fn();
    if (r.stepSets == sets) r.onStep = std::move(fn);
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
