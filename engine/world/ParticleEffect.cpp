#include "engine/world/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

void ParticleEffect::Awake() {
  particles_.reserve(size_t(std::max(0, count)));
  if (playOnAwake) Play();
}

float ParticleEffect::Random01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return float(rng_ >> 8) / float(1u << 24);
}

size_t ParticleEffect::AliveCount() const {
  return size_t(
      std::count_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.alive; }));
}

void ParticleEffect::Emit() {
  // The first free slot, as a scan from the start would find it.
  auto it = std::find_if(particles_.begin() + long(firstFree_), particles_.end(),
                         [](const Particle& p) { return !p.alive; });
  if (it == particles_.end()) {
    // Slots grow only up to count; a full effect drops the new particle.
    if (particles_.size() >= size_t(std::max(0, count))) return;
    it = particles_.emplace(particles_.end());
  }
  // Uniform direction on the upper half sphere (or the cone of `spread`): bursts
  // read as bursts, not as a puddle.
  const float yaw = Random01() * glm::two_pi<float>();
  const float lowest = spread >= 90 ? 0.0f : std::cos(glm::radians(std::max(0.0f, spread)));
  const float up = lowest + (1 - lowest) * Random01();
  const float side = std::sqrt(std::max(0.0f, 1 - up * up));
  const float speed = startSpeed * (0.5f + 0.5f * Random01());
  it->position = transform().Position();
  // Extra draws only for the looks that ask, so plain effects keep their sequence.
  if (emitBox != glm::vec3(0))
    it->position += emitBox * glm::vec3(2 * Random01() - 1, 2 * Random01() - 1, 2 * Random01() - 1);
  it->velocity = glm::vec3(std::cos(yaw) * side, up, std::sin(yaw) * side) * speed;
  it->tint = glm::vec3(startColor);
  if (!palette.empty())
    it->tint = palette[std::min(palette.size() - 1, size_t(Random01() * float(palette.size())))];
  it->color = glm::vec4(it->tint, startColor.a);
  it->age = 0;
  it->alive = true;
  firstFree_ = size_t(it - particles_.begin()) + 1;
}

bool ParticleEffect::Collide(PhysicsWorld& world, size_t i, glm::vec3 from) {
  const glm::vec3 step = particles_[i].position - from;
  const float length = glm::length(step);
  RaycastHit hit;
  if (length <= 0 || !world.Raycast(from, step, length, hit)) return false;
  GameObject* other = hit.gameObject();
  if (!other || other == gameObject()) return false;
  // The slot is free before the handler runs, so a Play from it can reuse it.
  particles_[i].alive = false;
  firstFree_ = std::min(firstFree_, i);
  particles_[i].position = hit.point;
  onParticleCollision.Raise(other, hit.point);
  return true;
}

void ParticleEffect::Play() {
  if (int(particles_.capacity()) < count) particles_.reserve(size_t(std::max(0, count)));
  emitting_ = true;
  emitDebt_ = 0;
  for (int i = 0; i < count; ++i) Emit();
  if (!loop) emitting_ = false;
}

void ParticleEffect::Stop() { emitting_ = false; }

void ParticleEffect::Clear() {
  emitting_ = false;
  for (Particle& p : particles_) p.alive = false;
  firstFree_ = 0;
}

void ParticleEffect::Update() {
  const float dt = GetEngine().GetTime().deltaTime;
  const float life = std::max(lifetime, 1e-3f);
  PhysicsWorld* world = collision ? PhysicsWorld::For(GetEngine()) : nullptr;
  // The same for every particle of the frame: worked out once, and kept in
  // locals the particle writes cannot alias.
  float fall = gravity * dt;
  bool damped = drag > 0;
  float damping = damped ? std::exp(-drag * dt) : 1.0f;
  float alpha = startColor.a;
  // One frame of flight; false when its life ran out.
  const auto fly = [&](size_t i) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= life) {
      p.alive = false;
      firstFree_ = std::min(firstFree_, i);
      return false;
    }
    p.velocity.y -= fall;
    if (damped) p.velocity *= damping;
    p.position += p.velocity * dt;
    p.color.a = alpha * (1 - p.age / life);  // the colour itself is the tint, set at the emit
    return true;
  };
  // By index over the count at the start: a collision handler may emit.
  const size_t n = particles_.size();
  if (!world) {
    // Nothing calls out of the loop: it runs on the locals alone.
    for (size_t i = 0; i < n; ++i)
      if (particles_[i].alive) fly(i);
  } else {
    for (size_t i = 0; i < n; ++i) {
      if (!particles_[i].alive) continue;
      const glm::vec3 from = particles_[i].position;
      // A collision handler may change the looks for the particles after this one.
      if (fly(i) && Collide(*world, i, from)) {
        fall = gravity * dt;
        damped = drag > 0;
        damping = damped ? std::exp(-drag * dt) : 1.0f;
        alpha = startColor.a;
      }
    }
  }
  if (!emitting_) return;
  // More than count in one frame could not find a free slot anyway.
  emitDebt_ = std::min(emitDebt_ + dt * float(count) / life, float(std::max(1, count)));
  for (; emitDebt_ >= 1; emitDebt_ -= 1) Emit();
}

}  // namespace eng
