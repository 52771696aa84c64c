#include "engine/scene/Transform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

namespace eng {
namespace {
const Transform* ParentOf(const Transform& t) {
  GameObject* p = t.Owner() ? t.Owner()->Parent() : nullptr;
  return p ? &p->GetTransform() : nullptr;
}
// glm::angleAxis to the bit, without the sine and cosine for no angle (most
// Euler turns are about one or two axes): sin(+-0) is +-0 and cos(0) is 1.
[[gnu::always_inline]] inline glm::quat AxisTurn(float angle, glm::vec3 axis) {
  if (angle == 0) return glm::quat(1, axis * angle);
  return glm::angleAxis(angle, axis);
}
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // fmod can hand back 360 for tiny negatives after the add.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
}  // namespace

Transform::Transform(GameObject* owner)
    : owner_(owner), changed_(owner ? owner->GetEngine().PoseEpoch() : 0) {}

void Transform::MarkChanged() { MarkChanged(owner_ ? owner_->GetEngine().PoseEpoch() : 0); }

void Transform::MarkChanged(uint64_t epoch) {
  // A subtree marked in this epoch and not read since is marked all through:
  // a child's matrix is only made after its parent's.
  if (!worldValid_ && changed_ == epoch) return;
  worldValid_ = false;
  changed_ = epoch;
  if (owner_)
    for (GameObject* ch : owner_->Children()) ch->GetTransform().MarkChanged(epoch);
}

glm::quat Transform::LookRotation(glm::vec3 direction, glm::vec3 up) {
  const float len = glm::length(direction);
  if (!(len > 1e-12f)) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = direction / len;
  glm::vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Looking straight along up: any right axis square to it will do.
    r = glm::cross(std::abs(f.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1), f);
  }
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::quat Transform::FromEuler(glm::vec3 e) {
  const glm::vec3 r = glm::radians(e);
  const glm::quat qx = AxisTurn(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = AxisTurn(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = AxisTurn(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;  // roll first, then pitch, then yaw
}

glm::vec3 Transform::ToEuler(glm::quat q) {
  // Inverse of R = Ry * Rx * Rz, read off the rotation matrix.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; element (row 1, col 2) = -sin(pitch)
  const float sp = -m[2][1];
  float pitch, yaw, roll;
  if (std::fabs(sp) > 0.99999f) {
    pitch = std::copysign(glm::half_pi<float>(), sp);
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0.0f;
  } else {
    pitch = std::asin(sp);
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  }
  glm::vec3 d = glm::degrees(glm::vec3(pitch, yaw, roll));
  // Snap values within float noise of a whole degree so 90 reads as 90, not 89.99999.
  for (int i = 0; i < 3; ++i) {
    const float rounded = std::round(d[i]);
    if (std::fabs(d[i] - rounded) < 1e-4f) d[i] = rounded;
    d[i] = Wrap360(d[i]);
  }
  return d;
}

glm::mat4 Transform::LocalMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  m = glm::scale(m, localScale_);
  return m;
}

glm::mat4 Transform::WorldMatrix() const {
  if (!worldValid_) {
    const Transform* p = ParentOf(*this);
    world_ = p ? p->WorldMatrix() * LocalMatrix() : LocalMatrix();
    worldValid_ = true;
  }
  return world_;
}

glm::vec3 Transform::Position() const {
  const Transform* p = ParentOf(*this);
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(glm::vec3 world) {
  const Transform* p = ParentOf(*this);
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

glm::quat Transform::Rotation() const {
  const Transform* p = ParentOf(*this);
  return p ? p->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(glm::quat q) {
  const Transform* p = ParentOf(*this);
  Write(localRotation_, glm::normalize(p ? glm::inverse(p->Rotation()) * q : q));
}

glm::vec3 Transform::LossyScale() const {
  const Transform* p = ParentOf(*this);
  return p ? p->LossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
  return glm::vec3(WorldMatrix() * glm::vec4(local, 1));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1));
}

}  // namespace eng
