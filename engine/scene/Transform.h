#pragma once
#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

class GameObject;

// Position, rotation and scale of a scene object, local to its parent.
// Euler angles are degrees (x = pitch, y = yaw, z = roll), applied roll, then
// pitch, then yaw; read back each in [0, 360).
//
// The world matrix is kept until the pose changes. A write that changes a
// value (bit for bit: writing the same pose each frame changes nothing) marks
// the object and its subtree with the engine's current pose epoch; per-frame
// readers keep the epoch they last looked at (Engine::MarkPoses) and skip the
// objects whose ChangeStamp is not newer.
class Transform {
 public:
  explicit Transform(GameObject* owner);

  [[nodiscard]] GameObject* Owner() const { return owner_; }

  [[nodiscard]] glm::vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(glm::vec3 p) { Write(localPosition_, p); }
  [[nodiscard]] glm::quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(glm::quat q) { Write(localRotation_, glm::normalize(q)); }
  [[nodiscard]] glm::vec3 LocalEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalEulerAngles(glm::vec3 e) { Write(localRotation_, FromEuler(e)); }
  [[nodiscard]] glm::vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(glm::vec3 s) { Write(localScale_, s); }

  // The pose epoch at which the world pose last changed (its own write, an
  // ancestor's, or a new parent); newer than any epoch handed out before.
  [[nodiscard]] uint64_t ChangeStamp() const { return changed_; }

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
  friend class Engine;
  friend class GameObject;
  // Marks the world pose changed, this object's and its subtree's (also for
  // the hierarchy's own edits: a new parent, or none).
  void MarkChanged();
  void MarkChanged(uint64_t epoch);
  template <class T>
  void Write(T& field, const T& value) {
    if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
    field = value;
    MarkChanged();
  }

  GameObject* owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1.0f};
  mutable bool worldValid_ = false;
  uint64_t changed_;
  mutable glm::mat4 world_{1.0f};
};

}  // namespace eng
