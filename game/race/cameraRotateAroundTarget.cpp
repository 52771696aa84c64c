/*
 * Orbits a target: x holds the yaw and y the pitch in degrees, both taken from the transform at
 * Start and then changed by the mouse axes. Update rebuilds rotation and position from these
 * angles and the distance each frame, except while the mouse button is held or the target is
 * missing.
 */
#include "game/race/cameraRotateAroundTarget.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

namespace game {

void cameraRotateAroundTarget::VisitFields(eng::FieldVisitor& v) {
  v.Field("target", target);
  v.Field("distance", distance);
  v.Field("xSpeed", xSpeed);
  v.Field("ySpeed", ySpeed);
  v.Field("yMinLimit", yMinLimit);
  v.Field("yMaxLimit", yMaxLimit);
  v.Field("zoomRate", zoomRate);
  v.Field("yOffset", yOffset);
  v.Field("x", x);
  v.Field("y", y);
}

void cameraRotateAroundTarget::Start() {
  eng::GameObject* named = nullptr;
  GetEngine().ForEachObject([&named](eng::GameObject& g) {
    // The first active match wins; with none, the target set in the fields stays.
    if (!named && g.Name() == "Camera Target" && g.ActiveInHierarchy()) named = &g;
  });
  if (named) target = named;
  const glm::vec3 e = transform().EulerAngles();
  x = e.y;
  y = e.x;
}

void cameraRotateAroundTarget::Update() {
  eng::Engine& engine = GetEngine();
  const eng::Input& input = engine.GetInput();
  eng::GameObject* t = target.get();
  if (input.GetMouseButton() || !t) return;
  const float dt = engine.GetTime().deltaTime;
  x += input.GetAxis("Mouse X") * xSpeed * dt;
  y -= input.GetAxis("Mouse Y") * ySpeed * dt;
  // Proportional to the distance, so zooming feels the same near and far.
  distance -= input.GetAxis("Mouse ScrollWheel") * dt * float(zoomRate) * std::fabs(distance);
  y = ClampAngle(y, float(yMinLimit), float(yMaxLimit));
  const glm::quat rotation = eng::Transform::FromEuler({y, x, 0});
  // At zero angles and distance 10 the camera stands at the target's z minus 10, raised by
  // yOffset.
  const glm::vec3 position =
      t->GetTransform().Position() + glm::vec3(0, yOffset, 0) + rotation * glm::vec3(0, 0, -distance);
  eng::Transform& me = transform();
  me.SetRotation(rotation);
  me.SetPosition(position);
}

// Takes off at most one turn before the limits apply: 370 becomes 10, while 90 with limits -20 and
// 80 gives 80.
float cameraRotateAroundTarget::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  if (angle < min) return min;
  if (angle > max) return max;
  return angle;
}

}  // namespace game
