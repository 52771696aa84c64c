#include "engine/world/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"

namespace eng {

Camera* Camera::Main() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  // Called every frame by the renderer and the HUD: no lists, no allocation.
  if (GameObject* go = e->FindWithTag("MainCamera"))
    if (auto* c = go->GetComponent<Camera>(); c && c->IsActiveAndEnabled()) return c;
  return static_cast<Camera*>(e->FirstListed(kTypeName));
}

glm::vec2 Camera::ScreenSize() const { return GetEngine().GetInput().screenSize; }

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  const glm::vec3 eye = t.Position();
  // Our view looks along +z; glm's lookAt is right-handed, so mirror x afterwards.
  const glm::mat4 look = glm::lookAt(eye, eye + t.Forward(), t.Up());
  return glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1)) * look;
}

glm::mat4 Camera::ProjectionMatrix() const {
  const glm::vec2 s = ScreenSize();
  return glm::perspective(glm::radians(fieldOfView), s.x / std::max(1.0f, s.y), nearClip, farClip);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
  const glm::vec4 clip = ProjectionMatrix() * ViewMatrix() * glm::vec4(world, 1);
  const glm::vec2 s = ScreenSize();
  const float w = clip.w == 0 ? 1e-6f : clip.w;
  const glm::vec2 ndc = glm::vec2(clip) / w;
  // Depth along the camera's forward axis, as designers read it.
  const float depth = glm::dot(world - transform().Position(), transform().Forward());
  return {(ndc.x * 0.5f + 0.5f) * s.x, (ndc.y * 0.5f + 0.5f) * s.y, depth};
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
  const glm::vec2 s = ScreenSize();
  const glm::vec2 ndc = screen / s * 2.0f - 1.0f;
  const glm::mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
  glm::vec4 a = inv * glm::vec4(ndc, -1, 1), b = inv * glm::vec4(ndc, 1, 1);
  a /= a.w;
  b /= b.w;
  return {glm::vec3(a), glm::normalize(glm::vec3(b - a))};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec2 screen, float depth) const {
  const Ray r = ScreenPointToRay(screen);
  const glm::vec3 eye = transform().Position(), forward = transform().Forward();
  // The ray starts on the near plane; walk it until its depth along forward matches.
  const float along = glm::dot(r.direction, forward);
  const float t = (depth - glm::dot(r.origin - eye, forward)) / (along == 0 ? 1e-6f : along);
  return r.origin + r.direction * t;
}

}  // namespace eng
