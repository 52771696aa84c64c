#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

class GameObject;

// Position, rotation and scale of a scene object, local to its parent.
// Euler angles are degrees (x = pitch, y = yaw, z = roll), applied roll, then
// pitch, then yaw; read back each in [0, 360).
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  [[nodiscard]] GameObject* Owner() const { return owner_; }

  [[nodiscard]] glm::vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(glm::vec3 p) { localPosition_ = p; }
  [[nodiscard]] glm::quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(glm::quat q) { localRotation_ = glm::normalize(q); }
  [[nodiscard]] glm::vec3 LocalEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalEulerAngles(glm::vec3 e) { localRotation_ = FromEuler(e); }
  [[nodiscard]] glm::vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(glm::vec3 s) { localScale_ = s; }

  [[nodiscard]] glm::vec3 Position() const;
  void SetPosition(glm::vec3 p);
  [[nodiscard]] glm::quat Rotation() const;
  void SetRotation(glm::quat q);
  [[nodiscard]] glm::vec3 EulerAngles() const { return ToEuler(Rotation()); }
  void SetEulerAngles(glm::vec3 e) { SetRotation(FromEuler(e)); }
  // Product of the scales up the chain (rotation-free approximation, as the game needs).
  [[nodiscard]] glm::vec3 LossyScale() const;

  [[nodiscard]] glm::mat4 LocalMatrix() const;
  [[nodiscard]] glm::mat4 WorldMatrix() const;
  [[nodiscard]] glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  [[nodiscard]] glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
  [[nodiscard]] glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
  [[nodiscard]] glm::vec3 TransformPoint(glm::vec3 local) const;
  [[nodiscard]] glm::vec3 InverseTransformPoint(glm::vec3 world) const;

  // The rotation whose forward (+z) points along direction with its up as
  // close to up as it can be; identity for a zero direction.
  [[nodiscard]] static glm::quat LookRotation(glm::vec3 direction, glm::vec3 up = glm::vec3(0, 1, 0));

  [[nodiscard]] static glm::quat FromEuler(glm::vec3 degrees);
  [[nodiscard]] static glm::vec3 ToEuler(glm::quat q);

 private:
  GameObject* owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1.0f};
};

}  // namespace eng
