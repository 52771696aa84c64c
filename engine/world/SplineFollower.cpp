#include "engine/world/SplineFollower.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

namespace eng {

void SplineFollower::Start() {
  if (!placed_) {
    placed_ = true;
    fraction_ = startFraction;
  }
  // Not following: the object stays where the scene (or code) put it.
  if (follow) SetPercent(fraction_);
}

void SplineFollower::SetPercent(double fraction) {
  placed_ = true;
  Spline* s = spline.get();
  if (!std::isfinite(fraction)) fraction = 0;
  fraction_ = s && s->closed ? fraction - std::floor(fraction) : std::clamp(fraction, 0.0, 1.0);
  if (fraction_ < 1) endRaised_ = false;
  ApplyPose();
}

void SplineFollower::Update() {
  Spline* s = spline.get();
  if (!follow || !s) return;
  const double length = s->Length();
  if (length > 0 && followSpeed != 0) {
    const double step = double(followSpeed) * GetEngine().GetTime().deltaTime / length;
    fraction_ =
        s->closed ? fraction_ + step - std::floor(fraction_ + step) : std::clamp(fraction_ + step, 0.0, 1.0);
  }
  ApplyPose();
  if (!s->closed && fraction_ < 1) endRaised_ = false;
  if (!s->closed && fraction_ >= 1 && !endRaised_) {
    endRaised_ = true;
    onEndReached.Raise();
  }
}

void SplineFollower::ApplyPose() {
  const Spline* s = spline.get();
  if (!s) return;
  Transform& tr = transform();
  const GameObject* parent = gameObject()->Parent();
  const Placement& p = placement_;
  const uint64_t builds = s->Builds();
  const uint64_t hierarchy = GetEngine().HierarchyVersion();
  // Bit for bit, as the transform compares what it is given.
  const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  // Changes stamped in the epoch of the last placement may have come after it.
  if (p.spline == s && p.builds == builds && p.hierarchy == hierarchy && same(p.fraction, fraction_) &&
      same(p.offset, offset) && s->transform().ChangeStamp() < p.epoch &&
      (!parent || parent->GetTransform().ChangeStamp() < p.epoch) && same(p.position, tr.LocalPosition()) &&
      same(p.rotation, tr.LocalRotation()))
    return;  // it would write what is there
  const glm::vec3 t = s->EvaluateTangent(fraction_);
  // +z along the tangent: yaw about y, then pitch (positive looks down).
  const float yaw = glm::degrees(std::atan2(t.x, t.z));
  const float pitch = glm::degrees(std::asin(std::clamp(-t.y, -1.0f, 1.0f)));
  const glm::quat rot = Transform::FromEuler({pitch, yaw, 0});
  tr.SetRotation(rot);
  tr.SetPosition(s->EvaluatePosition(fraction_) + rot * glm::vec3(offset.x, offset.y, 0));
  placement_ = {s,         builds, GetEngine().PoseEpoch(), hierarchy,
                fraction_, offset, tr.LocalPosition(),      tr.LocalRotation()};
}

}  // namespace eng
