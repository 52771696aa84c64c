#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace eng {

class PhysicsWorld;

// How AddForce applies its vector: Force and Acceleration over the next
// physics step (Force divided by mass), Impulse and VelocityChange to the
// velocity at once (Impulse divided by mass).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// World axes a rigid body may not move along or turn about.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
  FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
[[nodiscard]] constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
[[nodiscard]] constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
[[nodiscard]] constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<int>(a) &
                                           static_cast<int>(RigidbodyConstraints::FreezeAll));
}
[[nodiscard]] constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
  return (static_cast<int>(set) & static_cast<int>(flags)) != 0;
}

// A body the physics world moves: every fixed step it adds gravity and the
// forces since the last step to `velocity`, applies `drag`, and moves its
// object by the velocity (and turns it by `angularVelocity`, degrees per
// second about the world axes). Kinematic bodies are left where code puts
// them. Colliders on this object and its children move with it and never
// touch each other.
//
// In content, constraints are a list of names:
//   {"type": "Rigidbody", "useGravity": false,
//    "constraints": ["FreezePositionY", "FreezeRotation"]}
class Rigidbody : public Component {
 public:
  ENG_TYPE(Rigidbody)
  ~Rigidbody() override;
  void VisitFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // Ignored on a kinematic body.
  void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);

  // Constraint names as content spells them ("FreezePositionY", "FreezeRotation", ...).
  [[nodiscard]] static std::vector<std::string> ConstraintNames(RigidbodyConstraints c);
  // The flags for names; an unknown name goes into unknown (if given) and is skipped.
  [[nodiscard]] static RigidbodyConstraints ParseConstraints(const std::vector<std::string>& names,
                                                             std::string* unknown = nullptr);

  glm::vec3 velocity{0};
  glm::vec3 angularVelocity{0};  // degrees per second
  float mass = 1;
  float drag = 0;  // per second: the velocity shrinks by 1 / (1 + drag * dt) each step
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

 private:
  friend class PhysicsWorld;
  [[nodiscard]] float InverseMass() const;
  // One step of dt seconds; moves the object.
  void Integrate(float dt, glm::vec3 gravity);
  // Moves the object by delta (world), except along frozen axes.
  void Shift(glm::vec3 delta);
  [[nodiscard]] glm::vec3 FreeAxes() const;

  glm::vec3 pendingAcceleration_{0};
  PhysicsWorld* world_ = nullptr;
};

}  // namespace eng
