#include "engine/audio/SpeedPitch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace eng {

void SpeedPitch::VisitFields(FieldVisitor& v) {
  v.Field("player", player);
  v.Field("minPitch", minPitch);
  v.Field("maxPitch", maxPitch);
  v.Field("fullSpeed", fullSpeed);
  v.Field("smoothing", smoothing);
}

void SpeedPitch::OnEnable() {
  // A fresh start: the distance covered while disabled is no speed.
  haveLast_ = false;
  speed_ = 0;
}

float SpeedPitch::PitchFor(float speed) const {
  const float k = fullSpeed > 0 && std::isfinite(speed) ? std::clamp(speed / fullSpeed, 0.0f, 1.0f) : 0.0f;
  return minPitch + (maxPitch - minPitch) * k;
}

void SpeedPitch::LateUpdate() {
  const float dt = GetEngine().GetTime().deltaTime;
  const glm::vec3 now = transform().Position();
  if (!haveLast_) {
    last_ = now;
    haveLast_ = true;
  }
  if (!(dt > 0)) return;
  // A jump (a car swapped in, a respawn) counts as no more than twice full speed.
  const float measured = std::min(glm::length(now - last_) / dt, 2 * std::max(fullSpeed, 0.0f));
  last_ = now;
  // Eased towards the measured speed, the same at every frame rate.
  const float k = smoothing > 0 ? 1 - std::exp(-dt / smoothing) : 1.0f;
  if (std::isfinite(measured)) speed_ += (measured - speed_) * k;
  SoundPlayer* p = player ? player.get() : gameObject()->GetComponent<SoundPlayer>();
  if (p) p->SetPitch(PitchFor(speed_));
}

}  // namespace eng
