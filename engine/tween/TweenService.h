#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace eng {

class GameObject;
class Transform;
class TweenService;

// What happens when a loop ends and another follows: start over from the start
// value, play backwards to it, or carry on from the end adding the same change.
enum class LoopType : uint8_t { Restart, Yoyo, Incremental };

// Fast turns to an absolute target the short way round on each axis.
// FastBeyond360 goes through every degree asked for, so (0, 720, 0) spins
// twice. Relative rotations always go through every degree.
enum class RotateMode : uint8_t { Fast, FastBeyond360 };

// A handle to a running tween, returned by value. The setters configure the
// tween and return the handle again so calls chain:
//
//   tweens.Move(tr, end, 1.0f).SetEase(Ease::Linear).SetLoops(3, LoopType::Yoyo);
//
// Every call is harmless on a default handle, on one whose tween has finished
// or been killed (its slot may hold a newer tween by then: the generation tells
// them apart), and after the service itself is gone. Options that shape the
// start (delay, relative, speed based) only count before the tween starts.
class Tween {
 public:
  Tween() = default;

  Tween SetEase(Ease ease) const;
  // Seconds before the tween starts and reads its start value.
  Tween SetDelay(float seconds) const;
  // Number of loops (-1: endless; 0 counts as 1) and what each repeat does.
  // On a running tween a new type applies from the next loop.
  Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
  // The end value given is an offset from the start value.
  Tween SetRelative(bool relative = true) const;
  // The duration given is a speed in units per second; the real duration is
  // distance / speed, measured when the tween starts. A speed of 0 or less
  // never arrives.
  Tween SetSpeedBased(bool speedBased = true) const;
  // Unscaled tweens follow real frame time and keep running while the global
  // time scale is 0 (pause screens).
  Tween SetUpdate(bool unscaled) const;
  // Multiplies this tween's frame time; may change while it runs. Negative
  // values count as 0.
  Tween SetTimeScale(float scale) const;
  // The tween also dies (silently) with this object, and KillAll(owner) kills
  // it. Give the component whose state the callbacks touch.
  Tween SetOwner(Object* owner) const;
  // After every step that changed the value, the last one included.
  Tween OnUpdate(std::function<void()> fn) const;
  // At the end of every loop, endless loops included; on the last loop before
  // OnComplete. A frame that ends several loops calls it once for each.
  Tween OnStepComplete(std::function<void()> fn) const;
  // Once, after the last loop. Never for endless loops or killed tweens.
  Tween OnComplete(std::function<void()> fn) const;

  // Stops the tween where it is; no callback runs afterwards.
  void Kill() const;
  // Running or waiting out its delay (not finished, killed, or orphaned).
  [[nodiscard]] bool IsActive() const;
  [[nodiscard]] float TimeScale() const;

  bool operator==(const Tween&) const = default;

 private:
  friend class TweenService;
  Tween(TweenService* service, uint32_t index, uint32_t generation)
      : service_(service), index_(index), generation_(generation) {}
  TweenService* service_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// Runs every tween of one engine in frame phase 7. Create one per Engine after
// the engine (so it is destroyed first); it registers itself with the engine
// and leaves it in its destructor.
//
// Transform tweens target the transform's object: they stop silently when it is
// destroyed, and KillAll(object) kills them. Accessor tweens target their owner
// the same way. Start values are read when a tween starts, after its delay; a
// tween created before the tween phase of a frame advances in that frame, one
// created by a tween callback waits for the next frame.
//
// Records come from a pool sized at construction that only grows when
// exhausted, so running tweens allocate nothing, and neither does making one
// from a free slot. Callbacks are std::function: libstdc++ keeps captures of up
// to 16 bytes (two pointers, say `this` and one more) inline; larger ones
// allocate once, when the callback is set.
class TweenService : public EngineSystem {
 public:
  using FloatGetter = float (*)(Object* owner);
  using FloatSetter = void (*)(Object* owner, float value);
  using Vec4Getter = glm::vec4 (*)(Object* owner);
  using Vec4Setter = void (*)(Object* owner, glm::vec4 value);

  static constexpr size_t kDefaultCapacity = 4096;

  explicit TweenService(Engine& engine, size_t capacity = kDefaultCapacity);
  ~TweenService() override;
  TweenService(const TweenService&) = delete;
  TweenService& operator=(const TweenService&) = delete;

  // The most recently constructed service still alive; none if there is none.
  [[nodiscard]] static TweenService* Current();

  // Creating a tween returns its handle; dropping the handle is fine, the tween
  // runs on. Durations are seconds (a speed with SetSpeedBased); default ease
  // OutQuad.

  // World / local position, or one axis of it (0 = x, 1 = y, 2 = z) leaving the
  // other two to whatever else moves the object.
  Tween Move(Transform& target, glm::vec3 end, float duration);
  Tween MoveX(Transform& target, float end, float duration) {
    return MoveAxis(target, 0, end, duration, false);
  }
  Tween MoveY(Transform& target, float end, float duration) {
    return MoveAxis(target, 1, end, duration, false);
  }
  Tween MoveZ(Transform& target, float end, float duration) {
    return MoveAxis(target, 2, end, duration, false);
  }
  Tween LocalMove(Transform& target, glm::vec3 end, float duration);
  Tween LocalMoveX(Transform& target, float end, float duration) {
    return MoveAxis(target, 0, end, duration, true);
  }
  Tween LocalMoveY(Transform& target, float end, float duration) {
    return MoveAxis(target, 1, end, duration, true);
  }
  Tween LocalMoveZ(Transform& target, float end, float duration) {
    return MoveAxis(target, 2, end, duration, true);
  }

  // World / local rotation to Euler degrees, interpolated on the Euler angles
  // read when the tween starts.
  Tween Rotate(Transform& target, glm::vec3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
  Tween LocalRotate(Transform& target, glm::vec3 endEuler, float duration,
                    RotateMode mode = RotateMode::Fast);

  // Local scale: all three axes, uniform, or one axis.
  Tween Scale(Transform& target, glm::vec3 end, float duration);
  Tween Scale(Transform& target, float end, float duration) {
    return Scale(target, glm::vec3(end), duration);
  }
  Tween ScaleX(Transform& target, float end, float duration) { return ScaleAxis(target, 0, end, duration); }
  Tween ScaleY(Transform& target, float end, float duration) { return ScaleAxis(target, 1, end, duration); }
  Tween ScaleZ(Transform& target, float end, float duration) { return ScaleAxis(target, 2, end, duration); }

  // Punches swing the local position / scale / Euler rotation out along
  // strength and back in a decaying oscillation that ends on the start value.
  // vibrato: oscillations per second (at least one over the punch);
  // elasticity 0..1: how far each swing goes past the start the other way.
  Tween PunchPosition(Transform& target, glm::vec3 strength, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
  Tween PunchScale(Transform& target, glm::vec3 strength, float duration, int vibrato = 10,
                   float elasticity = 1.0f);
  Tween PunchRotation(Transform& target, glm::vec3 strength, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
  // World position to end along numJumps arcs of jumpHeight (world y) above the
  // straight line; the ease shapes the time of the whole flight.
  Tween Jump(Transform& target, glm::vec3 end, float jumpHeight, int numJumps, float duration);

  // A plain number from `from` to `to`; onUpdate gets each value. It has no
  // target: SetOwner to the component the callback touches.
  Tween To(float from, float to, float duration, std::function<void(float)> onUpdate);

  // A value on an owner read and written through accessors (a fill amount, a
  // colour, a material float). None, with an error logged, without an owner or
  // accessor.
  Tween Float(Object* owner, FloatGetter get, FloatSetter set, float end, float duration);
  Tween Vec4(Object* owner, Vec4Getter get, Vec4Setter set, glm::vec4 end, float duration);

  // Member shorthands: Float<&Image::fillAmount>(image, 1, 0.5f) for a field,
  // Vec4<&Image::GetColor, &Image::SetColor>(image, red, 0.5f) for a pair.
  template <auto Field, class T>
  Tween Float(T* owner, float end, float duration) {
    return Float(
        owner, [](Object* o) -> float { return static_cast<T*>(o)->*Field; },
        [](Object* o, float v) { static_cast<T*>(o)->*Field = v; }, end, duration);
  }
  template <auto Get, auto Set, class T>
  Tween Float(T* owner, float end, float duration) {
    return Float(
        owner, [](Object* o) -> float { return (static_cast<T*>(o)->*Get)(); },
        [](Object* o, float v) { (static_cast<T*>(o)->*Set)(v); }, end, duration);
  }
  template <auto Field, class T>
  Tween Vec4(T* owner, glm::vec4 end, float duration) {
    return Vec4(
        owner, [](Object* o) -> glm::vec4 { return static_cast<T*>(o)->*Field; },
        [](Object* o, glm::vec4 v) { static_cast<T*>(o)->*Field = v; }, end, duration);
  }
  template <auto Get, auto Set, class T>
  Tween Vec4(T* owner, glm::vec4 end, float duration) {
    return Vec4(
        owner, [](Object* o) -> glm::vec4 { return (static_cast<T*>(o)->*Get)(); },
        [](Object* o, glm::vec4 v) { (static_cast<T*>(o)->*Set)(v); }, end, duration);
  }

  // Stops one tween; no callback runs afterwards. Stale handles are ignored.
  void Kill(const Tween& tween);
  // Kills every tween whose target or owner is `target` (for transform tweens
  // the transform's object); returns how many.
  size_t KillAll(Object* target);
  size_t KillAll(const Transform& target);
  [[nodiscard]] bool IsTweening(Object* target) const;
  [[nodiscard]] bool IsTweening(const Transform& target) const;
  // Tweens running or waiting out their delay.
  [[nodiscard]] size_t ActiveCount() const;
  // Records the pool holds (grows only when every one is in use).
  [[nodiscard]] size_t Capacity() const { return capacity_; }

  void TweenStep() override;
  void BeforeDestroy(GameObject& go) override;

 private:
  friend class Tween;
  enum class Kind : uint8_t;
  struct Hot;
  struct Record;

  Tween MoveAxis(Transform& target, int axis, float end, float duration, bool local);
  Tween ScaleAxis(Transform& target, int axis, float end, float duration);
  Tween Punch(Kind kind, Transform& target, glm::vec3 strength, float duration, int vibrato,
              float elasticity);
  Tween Create(Kind kind, Transform* transform, Object* target, glm::vec4 end, float duration);
  [[nodiscard]] Record& At(uint32_t index) const;
  [[nodiscard]] Hot& HotOf(const Record& r);
  [[nodiscard]] const Hot& HotOf(const Record& r) const;
  // Whether the engine's own destroy path covers this object's death.
  [[nodiscard]] bool Tracked(const Object* o) const;
  void Grow();
  void MarkKilled(Record& r);
  void Release(uint32_t index);
  void Sweep();
  // The pass, split so the common case stays small: Advance is the per-frame
  // path; the others run when a tween starts, ends a loop or calls back. They
  // take positions in hot_, not references: a callback that starts tweens may
  // grow the pool and move the array.
  bool Begin(size_t at, double dt);
  void Start(size_t at);
  // True when it ran outside code (a setter or a callback).
  bool Advance(size_t at);
  bool EndLoops(Hot& h, Record& r, double& ended);
  void WriteTransform(const Hot& h, glm::vec3 value);
  void WriteOther(size_t at, float eased);
  void Notify(Record& r, double loopsEnded, bool done);
  // The record a handle names, if it is still running on a live service.
  [[nodiscard]] static Record* Resolve(const Tween& tween);

  Engine& engine_;
  std::vector<std::unique_ptr<Record[]>> chunks_;  // fixed blocks: records never move
  size_t capacity_ = 0;
  uint32_t freeHead_;
  // What the pass reads of every running tween, in creation order, one entry
  // per record in use; killed entries are swept after the pass.
  std::vector<Hot> hot_;
  bool needSweep_ = false;
  // The hierarchy version at which every tween's target and owner were last
  // seen alive: until the engine destroys something, nothing needs looking at.
  uint64_t livesChecked_ = ~0ull;
  TweenService* olderLive_ = nullptr;  // the live services, newest first
  TweenService* newerLive_ = nullptr;
};

}  // namespace eng
