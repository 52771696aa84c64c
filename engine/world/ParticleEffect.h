#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/GameEvent.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace eng {

class PhysicsWorld;

// A burst of coloured points from its object's position. Play() sends out
// `count` particles that fly outward at startSpeed, fall under gravity and
// fade over `lifetime` seconds of game time; with `loop` set it keeps
// emitting (count per lifetime) until Stop(). Stop() ends the emission and
// lets the live particles finish. The renderer draws them as points.
// With `collision` set, each particle's flight in a frame is a ray against the
// engine's physics world (triggers included, its own object's colliders not):
// a particle that meets a collider ends there and onParticleCollision gets the
// other object and the point hit. Without a physics world nothing collides.
// Looks: `palette` gives each particle one of its colours (alpha from
// startColor), `emitBox` spreads the starts over a box of those half extents,
// `spread` narrows the upward directions to a cone (90 degrees: the whole upper
// half), and `drag` slows the flight (per second), so confetti floats and
// smoke lingers.
class ParticleEffect : public Component {
 public:
  ENG_TYPE(ParticleEffect)
  // Slots are reserved up front and every emit looks for a free one: a burst
  // of thousands is neither needed on a phone screen nor cheap (the shipped
  // effects use at most 60).
  static constexpr int kMaxCount = 1000;
  void VisitFields(FieldVisitor& v) override {
    v.Field("startColor", startColor);
    v.RangeField("count", count, 0, kMaxCount);
    v.Field("lifetime", lifetime);
    v.Field("startSpeed", startSpeed);
    v.Field("startSize", startSize);
    v.Field("gravity", gravity);
    v.Field("loop", loop);
    v.Field("playOnAwake", playOnAwake);
    v.Field("collision", collision);
    v.Field("palette", palette);
    v.Field("emitBox", emitBox);
    v.Field("spread", spread);
    v.Field("drag", drag);
    // The slots as soon as the count is set (loaded or stamped), not at a
    // first Awake that may come in play.
    Reserve(count);
  }

  // One slot's state, copied out.
  struct Particle {
    glm::vec3 position{0};
    glm::vec3 velocity{0};
    glm::vec4 color{1};  // its own colour, alpha faded over its life
    float age = 0;
    bool alive = false;
  };

  void Awake() override;
  void Update() override;

  void Play();
  void Stop();
  // Stops and takes every live particle away at once (a pooled effect put back).
  void Clear();
  // Emitting, or particles still in the air.
  [[nodiscard]] bool IsPlaying() const { return emitting_ || AliveCount() > 0; }
  [[nodiscard]] bool IsEmitting() const { return emitting_; }
  [[nodiscard]] size_t AliveCount() const { return live_; }
  // Slots in use so far (never more than count); the renderer skips the dead ones.
  [[nodiscard]] size_t SlotCount() const { return slots_; }
  [[nodiscard]] bool Alive(size_t i) const { return Lane(kAlive)[i] != 0; }
  [[nodiscard]] glm::vec3 Position(size_t i) const { return {Lane(kPx)[i], Lane(kPy)[i], Lane(kPz)[i]}; }
  [[nodiscard]] glm::vec4 Color(size_t i) const {
    return {Lane(kRed)[i], Lane(kGreen)[i], Lane(kBlue)[i], Lane(kAlpha)[i]};
  }
  [[nodiscard]] Particle At(size_t i) const;

  glm::vec4 startColor{1, 1, 1, 1};
  int count = 20;
  float lifetime = 1;  // seconds
  float startSpeed = 3;
  float startSize = 0.15f;  // world units
  float gravity = 4;        // world units per second squared, downward
  bool loop = false;
  bool playOnAwake = false;
  bool collision = false;
  std::vector<glm::vec3> palette;
  glm::vec3 emitBox{0};
  float spread = 90;  // degrees from straight up
  float drag = 0;
  // Handlers may play, stop or destroy the effect.
  GameEvent<GameObject*, glm::vec3> onParticleCollision;

 private:
  // The slots are kept as one array per value (lanes), so a frame's flight
  // runs over whole lanes, four slots at a time, rather than particle by
  // particle; the values and their order of operations stay those of a
  // particle-by-particle step. "alive" is a lane of 0 / 1 for the same reason.
  enum LaneId { kPx, kPy, kPz, kVx, kVy, kVz, kAge, kRed, kGreen, kBlue, kAlpha, kAlive, kLaneCount };
  [[nodiscard]] float* Lane(LaneId l) { return lanes_.data() + size_t(l) * stride_; }
  [[nodiscard]] const float* Lane(LaneId l) const { return lanes_.data() + size_t(l) * stride_; }
  // Room for n slots (a multiple of four, the spare ones dead), keeping the live ones.
  void Reserve(int n);
  // One particle from origin (the object's position, read once per frame's emits).
  void Emit(glm::vec3 origin);
  // One frame of flight for every slot; no outside code runs.
  void FlyAll(float dt, float life);
  // The same for slot i alone; false when its life ran out.
  bool Fly(size_t i, float dt, float life, float fall, float damping, float alpha);
  // Ends particle i where its step from `from` met another object's collider;
  // true when it did (and the handlers ran).
  bool Collide(PhysicsWorld& world, size_t i, glm::vec3 from);
  void Kill(size_t i);
  [[nodiscard]] float Random01();

  // Pooled: a burst woken in play (its first Awake) takes no heap block.
  std::vector<float, PoolAllocator<float>> lanes_;
  size_t stride_ = 0;     // slots per lane
  size_t slots_ = 0;      // slots in use
  size_t live_ = 0;       // alive among them
  size_t firstFree_ = 0;  // every slot before it is alive
  bool emitting_ = false;
  float emitDebt_ = 0;  // particles owed by a looping effect
  // Own generator: effects must not shift the game's seeded random sequence.
  uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace eng
