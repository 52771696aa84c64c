/*
 * Turns forces, gravity and drag into the motion of one object, and converts its frozen axes
 * between flag bits and names. AddForce either changes the velocity at once or adds to
 * pendingAcceleration_, which the next Integrate spends and clears. Integrate settles the velocity
 * first, then moves the object through Shift and turns it. Enabling joins the engine's physics
 * world if it has one; disabling and destruction leave it.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace eng {
namespace {
struct NamedFlag {
  const char* name;
  RigidbodyConstraints flags;
};
// Groups first, so a set is written back the short way.
constexpr NamedFlag kNames[] = {
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
};
}  // namespace

Rigidbody::~Rigidbody() {
  if (world_) world_->Unregister(this);
}

void Rigidbody::VisitFields(FieldVisitor& v) {
  v.Field("velocity", velocity);
  v.Field("angularVelocity", angularVelocity);
  v.Field("mass", mass);
  v.Field("drag", drag);
  v.Field("angularDrag", angularDrag);
  v.Field("useGravity", useGravity);
  v.Field("isKinematic", isKinematic);
  // The flags travel as names: the current ones are handed to the visitor, and whatever list
  // stands there afterwards is parsed back into flags. An unknown name is dropped and logged while
  // the others still apply.
  std::vector<std::string> names = ConstraintNames(constraints);
  v.Field("constraints", names);
  std::string unknown;
  constraints = ParseConstraints(names, &unknown);
  if (!unknown.empty())
    Log::Error("Rigidbody" + (gameObject() ? " on " + gameObject()->Path() : std::string()) +
               ": unknown constraint " + unknown +
               " (known: FreezePositionX, FreezePositionY, FreezePositionZ, FreezeRotationX, "
               "FreezeRotationY, FreezeRotationZ, FreezePosition, FreezeRotation, FreezeAll)");
}

std::vector<std::string> Rigidbody::ConstraintNames(RigidbodyConstraints c) {
  std::vector<std::string> out;
  int left = static_cast<int>(c);
  for (const NamedFlag& n : kNames) {
    const int f = static_cast<int>(n.flags);
    // A name is taken only when all its bits are still left, and they are then removed so that no
    // smaller name repeats them. FreezeRotation with FreezePositionY is 112 + 4 = 116: FreezeAll
    // (126) and FreezePosition (14) do not fit, FreezeRotation leaves 4, and FreezePositionY takes
    // that.
    if ((left & f) == f) {
      out.emplace_back(n.name);
      left &= ~f;
    }
  }
  return out;
}

RigidbodyConstraints Rigidbody::ParseConstraints(const std::vector<std::string>& names,
                                                 std::string* unknown) {
  RigidbodyConstraints c = RigidbodyConstraints::None;
  for (const std::string& s : names) {
    const auto it =
        std::find_if(std::begin(kNames), std::end(kNames), [&](const NamedFlag& n) { return s == n.name; });
    if (it != std::end(kNames)) {
      c = c | it->flags;
    } else if (unknown) {
      *unknown += (unknown->empty() ? "\"" : ", \"") + s + "\"";
    }
  }
  return c;
}

void Rigidbody::OnEnable() {
  if (auto* w = PhysicsWorld::For(GetEngine())) w->Register(this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->Unregister(this);
}

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
  if (isKinematic) return;
  // With mass 2, a vector of 10 gives an acceleration of 5 as Force and 10 as Acceleration, or a
  // velocity change of 5 as Impulse and 10 as VelocityChange. Pending accelerations from several
  // calls add up.
  switch (mode) {
    case ForceMode::Force:
      pendingAcceleration_ += force * InverseMass();
      break;
    case ForceMode::Acceleration:
      pendingAcceleration_ += force;
      break;
    case ForceMode::Impulse:
      velocity += force * InverseMass();
      break;
    case ForceMode::VelocityChange:
      velocity += force;
      break;
  }
}

float Rigidbody::InverseMass() const {
  // A zero or negative mass is a content slip; treat it as very light rather than divide by it.
  return 1.0f / std::max(mass, 1e-4f);
}

glm::vec3 Rigidbody::FreeAxes() const {
  return {HasAny(constraints, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
          HasAny(constraints, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
          HasAny(constraints, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}

void Rigidbody::Shift(glm::vec3 delta) {
  delta *= FreeAxes();
  if (delta == glm::vec3(0)) return;
  Transform& t = transform();
  t.SetPosition(t.Position() + delta);
}

void Rigidbody::Integrate(float dt, glm::vec3 g) {
  const glm::vec3 accel = pendingAcceleration_ + (useGravity ? g : glm::vec3(0));
  // Cleared before the kinematic test, so a push queued before the body became kinematic cannot
  // act once it is dynamic again.
  pendingAcceleration_ = glm::vec3(0);
  if (isKinematic) return;
  velocity += accel * dt;
  // Dividing slows the body without ever reversing it: drag 60 at dt 0.02 divides by 2.2, where
  // multiplying by 1 - drag * dt would give -0.2.
  if (drag > 0) velocity /= 1.0f + drag * dt;
  // Drops the speed gathered along frozen axes, which would otherwise build up under gravity and
  // be released when the axis is freed.
  velocity *= FreeAxes();
  Shift(velocity * dt);

  const glm::vec3 freeTurn{HasAny(constraints, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                           HasAny(constraints, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                           HasAny(constraints, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
  angularVelocity *= freeTurn;
  if (angularDrag > 0) angularVelocity /= 1.0f + angularDrag * dt;
  const float rate = glm::length(angularVelocity);
  // A zero rate has no axis to normalise, so the division below must be skipped.
  if (rate > 0) {
    Transform& t = transform();
    const glm::quat turn = glm::angleAxis(glm::radians(rate) * dt, angularVelocity / rate);
    // The turn is multiplied on the left, which makes its axis a world axis. At 90 degrees per
    // second and dt 0.02 it is 1.8 degrees.
    t.SetRotation(turn * t.Rotation());
  }
}

}  // namespace eng
