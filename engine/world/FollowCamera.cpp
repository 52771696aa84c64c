#include "engine/world/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

namespace eng {
namespace {
// Share of the gap closed this frame.
float Approach(float rate, float dt, bool snap) {
  if (snap || rate <= 0) return 1;
  return 1 - std::exp(-rate * dt);
}

float SmoothStep(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
}  // namespace

void FollowCamera::SetTargets(GameObject* followTarget, GameObject* lookAtTarget) {
  follow = followTarget;
  lookAt = lookAtTarget;
  snap_ = true;
  blendTime_ = 0;
}

void FollowCamera::BlendTargets(GameObject* followTarget, GameObject* lookAtTarget, float seconds) {
  if (!(seconds > 0)) {
    SetTargets(followTarget, lookAtTarget);
    return;
  }
  follow = followTarget;
  lookAt = lookAtTarget;
  // From the view on screen now, shake left out.
  blendFromPos_ = transform().Position() - shakeOffset_;
  blendFromRot_ = transform().Rotation();
  blendTime_ = seconds;
  blendAge_ = 0;
  followPos_ = blendFromPos_;
  followRot_ = blendFromRot_;
  velocity_ = glm::vec3(0);
  snap_ = true;  // the followed view starts on its targets; the blend hides the jump
}

void FollowCamera::Shake(float amplitude, float seconds) {
  if (!(amplitude > 0) || !(seconds > 0)) return;
  const float left = shakeTime_ > 0 ? shakeAmplitude_ * (1 - std::min(1.0f, shakeAge_ / shakeTime_)) : 0;
  if (amplitude < left) return;
  shakeAmplitude_ = amplitude;
  shakeTime_ = seconds;
  shakeAge_ = 0;
}

bool FollowCamera::DesiredPosition(glm::vec3& out) const {
  const GameObject* f = follow.get();
  if (!f) return false;
  const Transform& t = f->GetTransform();
  out = t.Position() + (offsetSpace == OffsetSpace::Target ? t.Rotation() * offset : offset);
  return true;
}

glm::vec3 FollowCamera::Follow(glm::vec3 from, glm::vec3 goal, float dt, bool snap) {
  if (snap) {
    velocity_ = glm::vec3(0);
    return goal;
  }
  if (smoothTime <= 0) return glm::mix(from, goal, Approach(positionDamping, dt, false));
  if (dt <= 0) return from;
  // Critically damped spring, exact for any frame length.
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const glm::vec3 change = from - goal;
  const glm::vec3 temp = (velocity_ + omega * change) * dt;
  velocity_ = (velocity_ - omega * temp) * decay;
  return goal + (change + temp) * decay;
}

glm::quat FollowCamera::Aim(glm::vec3 from, glm::quat current, float dt, bool snap) const {
  const GameObject* l = lookAt.get();
  if (!l) return current;
  // A spring rig aims from where it is heading, so its lag never tilts the view.
  glm::vec3 eye = from;
  if (smoothTime > 0 && !DesiredPosition(eye)) eye = from;
  const glm::vec3 d = l->GetTransform().Position() - eye;
  const float len = glm::length(d);
  if (len <= 1e-6f) return current;
  const glm::vec3 dir = d / len;
  const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
  const float pitch = glm::degrees(std::asin(std::clamp(-dir.y, -1.0f, 1.0f)));
  const glm::quat want = Transform::FromEuler({pitch, yaw, 0});
  return glm::slerp(current, want, Approach(rotationDamping, dt, snap));
}

void FollowCamera::LateUpdate() {
  const float dt = GetEngine().GetTime().deltaTime;
  Transform& me = transform();
  glm::vec3 goal;
  const bool hasGoal = DesiredPosition(goal);
  glm::vec3 pos = me.Position() - shakeOffset_;
  glm::quat rot = me.Rotation();
  if (blendTime_ > 0) {
    // The rig follows its new targets as usual; the view eases from where it was onto that.
    if (hasGoal) followPos_ = Follow(followPos_, goal, dt, snap_);
    followRot_ = Aim(followPos_, followRot_, dt, snap_);
    blendAge_ += dt;
    const float w = SmoothStep(blendAge_ / blendTime_);
    pos = glm::mix(blendFromPos_, followPos_, w);
    rot = glm::slerp(blendFromRot_, followRot_, w);
    if (blendAge_ >= blendTime_) blendTime_ = 0;
  } else {
    if (hasGoal) pos = Follow(pos, goal, dt, snap_);
    rot = Aim(pos, rot, dt, snap_);
  }
  // Only a frame that saw a target counts as the snap.
  if (follow || lookAt) snap_ = false;

  shakeOffset_ = glm::vec3(0);
  if (shakeTime_ > 0) {
    shakeAge_ += dt;
    const float fade = 1 - std::min(1.0f, shakeAge_ / shakeTime_);
    // Two detuned waves per axis: a tremble, not a swing, and the same on every run.
    const float a = shakeAmplitude_ * fade * fade, t = shakeAge_ * 40;
    shakeOffset_ = rot * glm::vec3(a * (std::sin(t) + 0.5f * std::sin(t * 2.3f + 1)) / 1.5f,
                                   a * (std::sin(t * 1.3f + 2) + 0.5f * std::sin(t * 3.1f)) / 1.5f, 0);
    if (shakeAge_ >= shakeTime_) shakeTime_ = 0;
  }
  me.SetPosition(pos + shakeOffset_);
  me.SetRotation(rot);
}

}  // namespace eng
