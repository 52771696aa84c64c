#include "engine/world/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/gtc/constants.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {
namespace {

// Four floats, and four lane masks (all bits set where true), as the compilers'
// vector extensions give them on every target.
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));

F4 Splat(float v) { return F4{v, v, v, v}; }
F4 Load4(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void Store4(float* p, F4 v) { std::memcpy(p, &v, sizeof v); }
// a where the mask is set, b elsewhere, bit for bit.
F4 Pick(I4 mask, F4 a, F4 b) { return F4((mask & I4(a)) | (~mask & I4(b))); }

}  // namespace

void ParticleEffect::Awake() {
  Reserve(count);
  if (playOnAwake) Play();
}

float ParticleEffect::Random01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return float(rng_ >> 8) / float(1u << 24);
}

void ParticleEffect::Reserve(int n) {
  const size_t want = (size_t(std::max(0, n)) + 3) & ~size_t(3);
  if (want <= stride_) return;
  std::vector<float, PoolAllocator<float>> grown(want * kLaneCount, 0.0f);
  for (int l = 0; l < kLaneCount; ++l) std::copy_n(Lane(LaneId(l)), slots_, grown.data() + size_t(l) * want);
  lanes_.swap(grown);
  stride_ = want;
}

ParticleEffect::Particle ParticleEffect::At(size_t i) const {
  return {Position(i), {Lane(kVx)[i], Lane(kVy)[i], Lane(kVz)[i]}, Color(i), Lane(kAge)[i], Alive(i)};
}

void ParticleEffect::Emit(glm::vec3 origin) {
  // The first free slot, as a scan from the start would find it.
  size_t i = firstFree_;
  while (i < slots_ && Lane(kAlive)[i] != 0) ++i;
  if (i == slots_) {
    // Slots grow only up to count; a full effect drops the new particle.
    if (slots_ >= size_t(std::max(0, count))) return;
    if (slots_ == stride_) Reserve(count);
    ++slots_;
  }
  // Uniform direction on the upper half sphere (or the cone of `spread`): bursts
  // read as bursts, not as a puddle.
  const float yaw = Random01() * glm::two_pi<float>();
  const float lowest = spread >= 90 ? 0.0f : std::cos(glm::radians(std::max(0.0f, spread)));
  const float up = lowest + (1 - lowest) * Random01();
  const float side = std::sqrt(std::max(0.0f, 1 - up * up));
  const float speed = startSpeed * (0.5f + 0.5f * Random01());
  glm::vec3 position = origin;
  // Extra draws only for the looks that ask, so plain effects keep their sequence.
  if (emitBox != glm::vec3(0))
    position += emitBox * glm::vec3(2 * Random01() - 1, 2 * Random01() - 1, 2 * Random01() - 1);
  const glm::vec3 velocity = glm::vec3(std::cos(yaw) * side, up, std::sin(yaw) * side) * speed;
  glm::vec3 tint(startColor);
  if (!palette.empty())
    tint = palette[std::min(palette.size() - 1, size_t(Random01() * float(palette.size())))];
  const float values[kLaneCount] = {position.x, position.y, position.z, velocity.x, velocity.y,   velocity.z,
                                    0,          tint.r,     tint.g,     tint.b,     startColor.a, 1};
  float* const at = lanes_.data() + i;
  for (int l = 0; l < kLaneCount; ++l) at[size_t(l) * stride_] = values[l];
  ++live_;
  firstFree_ = i + 1;
}

void ParticleEffect::Kill(size_t i) {
  Lane(kAlive)[i] = 0;
  --live_;
  firstFree_ = std::min(firstFree_, i);
}

bool ParticleEffect::Collide(PhysicsWorld& world, size_t i, glm::vec3 from) {
  const glm::vec3 step = Position(i) - from;
  const float length = glm::length(step);
  RaycastHit hit;
  if (length <= 0 || !world.Raycast(from, step, length, hit)) return false;
  GameObject* other = hit.gameObject();
  if (!other || other == gameObject()) return false;
  // The slot is free before the handler runs, so a Play from it can reuse it.
  Kill(i);
  Lane(kPx)[i] = hit.point.x;
  Lane(kPy)[i] = hit.point.y;
  Lane(kPz)[i] = hit.point.z;
  onParticleCollision.Raise(other, hit.point);
  return true;
}

void ParticleEffect::Play() {
  Reserve(count);
  emitting_ = true;
  emitDebt_ = 0;
  const glm::vec3 origin = transform().Position();
  for (int i = 0; i < count; ++i) Emit(origin);
  if (!loop) emitting_ = false;
}

void ParticleEffect::Stop() { emitting_ = false; }

void ParticleEffect::Clear() {
  emitting_ = false;
  std::fill_n(Lane(kAlive), slots_, 0.0f);
  live_ = 0;
  firstFree_ = 0;
}

bool ParticleEffect::Fly(size_t i, float dt, float life, float fall, float damping, float alpha) {
  float& age = Lane(kAge)[i];
  age += dt;
  if (age >= life) {
    Kill(i);
    return false;
  }
  const float vx = Lane(kVx)[i] * damping, vy = (Lane(kVy)[i] - fall) * damping, vz = Lane(kVz)[i] * damping;
  Lane(kVx)[i] = vx;
  Lane(kVy)[i] = vy;
  Lane(kVz)[i] = vz;
  Lane(kPx)[i] += vx * dt;
  Lane(kPy)[i] += vy * dt;
  Lane(kPz)[i] += vz * dt;
  Lane(kAlpha)[i] = alpha * (1 - age / life);  // the colour itself is the tint, set at the emit
  return true;
}

void ParticleEffect::FlyAll(float dt, float life) {
  // Four slots at a time over the padded lanes, with masks rather than a
  // branch per particle; a live one gets the same operations as in Fly, so
  // the same floats.
  const F4 dt4 = Splat(dt), life4 = Splat(life), fall = Splat(gravity * dt), one = Splat(1), zero = Splat(0);
  const F4 damping = Splat(drag > 0 ? std::exp(-drag * dt) : 1.0f);  // times 1 changes no value
  const F4 alpha = Splat(startColor.a);
  I4 deaths = {0, 0, 0, 0};
  // The lanes' starts in locals: the stores below could otherwise be the
  // effect's own fields for all the compiler knows, and it would read them again.
  float* const px = Lane(kPx);
  float* const py = Lane(kPy);
  float* const pz = Lane(kPz);
  float* const vx = Lane(kVx);
  float* const vy = Lane(kVy);
  float* const vz = Lane(kVz);
  float* const ages = Lane(kAge);
  float* const fade = Lane(kAlpha);
  float* const alive = Lane(kAlive);
  const size_t n = (slots_ + 3) & ~size_t(3);
  for (size_t i = 0; i < n; i += 4) {
    // All read first and all written last: a write through a float pointer
    // could be any of them, and reads after it would go to memory again.
    const F4 wasAlive = Load4(alive + i), age0 = Load4(ages + i), x0 = Load4(vx + i), y0 = Load4(vy + i),
             z0 = Load4(vz + i), px0 = Load4(px + i), py0 = Load4(py + i), pz0 = Load4(pz + i),
             fade0 = Load4(fade + i);
    const I4 was = wasAlive != zero;
    const F4 age = age0 + Pick(was, dt4, zero);
    const I4 live = was & ~(age >= life4);
    deaths -= was & ~live;
    // A dead slot steps by nothing (plus zero, times one): its values stay (a
    // zero may lose its sign).
    const F4 step = Pick(live, dt4, zero), drop = Pick(live, fall, zero), damp = Pick(live, damping, one);
    const F4 x = x0 * damp, y = (y0 - drop) * damp, z = z0 * damp;
    Store4(ages + i, age);
    Store4(vx + i, x);
    Store4(vy + i, y);
    Store4(vz + i, z);
    Store4(px + i, px0 + x * step);
    Store4(py + i, py0 + y * step);
    Store4(pz + i, pz0 + z * step);
    Store4(fade + i, Pick(live, alpha * (one - age / life4), fade0));
    Store4(alive + i, Pick(live, one, zero));
  }
  const size_t died = size_t(deaths[0] + deaths[1] + deaths[2] + deaths[3]);
  if (died == 0) return;
  live_ -= died;
  // Every slot before firstFree_ was alive, so the first dead one there died now.
  for (size_t i = 0; i < firstFree_; ++i)
    if (!Alive(i)) {
      firstFree_ = i;
      break;
    }
}

void ParticleEffect::Update() {
  // Nothing in the air and nothing to send: nothing to do.
  if (live_ == 0 && !emitting_) return;
  const float dt = GetEngine().GetTime().deltaTime;
  const float life = std::max(lifetime, 1e-3f);
  PhysicsWorld* world = collision ? PhysicsWorld::For(GetEngine()) : nullptr;
  if (!world) {
    FlyAll(dt, life);
  } else {
    // The same for every particle of the frame, until a collision handler
    // changes the looks for the particles after that one.
    const auto looks = [&](float& fall, float& damping, float& alpha) {
      fall = gravity * dt;
      damping = drag > 0 ? std::exp(-drag * dt) : 1.0f;
      alpha = startColor.a;
    };
    float fall, damping, alpha;
    looks(fall, damping, alpha);
    // By index over the count at the start: a collision handler may emit.
    const size_t n = slots_;
    for (size_t i = 0; i < n; ++i) {
      if (!Alive(i)) continue;
      const glm::vec3 from = Position(i);
      if (Fly(i, dt, life, fall, damping, alpha) && Collide(*world, i, from)) looks(fall, damping, alpha);
    }
  }
  if (!emitting_) return;
  // More than count in one frame could not find a free slot anyway.
  emitDebt_ = std::min(emitDebt_ + dt * float(count) / life, float(std::max(1, count)));
  if (emitDebt_ < 1) return;
  const glm::vec3 origin = transform().Position();
  for (; emitDebt_ >= 1; emitDebt_ -= 1) Emit(origin);
}

}  // namespace eng
