#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace eng {

// A smooth track through `points` (local to the object): a centripetal
// Catmull-Rom curve, which never loops or cusps between unevenly spaced
// points. Positions along it are fractions of its length (0 at the first
// point, 1 at the last, or back at the first when `closed`), so equal fraction
// steps are equal distances. The length table is rebuilt whenever the points
// change. Lengths are world units for a uniformly scaled track object.
//
//   {"type": "Spline", "points": [[0, 0, 0], [0, 0, 200], [5, 0, 400]]}
//
// With no points every position is the object's own; with one, that point.
class Spline : public Component {
 public:
  ENG_TYPE(Spline)
  void VisitFields(FieldVisitor& v) override {
    v.Field("points", points);
    v.Field("closed", closed);
  }
  void Awake() override { Rebuild(); }

  // World position at a fraction of the length (clamped to [0, 1]; wrapped when closed).
  [[nodiscard]] glm::vec3 EvaluatePosition(double fraction) const;
  // World direction of travel there, unit length.
  [[nodiscard]] glm::vec3 EvaluateTangent(double fraction) const;
  // World length.
  [[nodiscard]] float Length() const;
  // Fraction of the point on the curve nearest to a world position.
  [[nodiscard]] double Project(glm::vec3 world) const;
  // Rebuilds the length table now (queries also do it when the points changed).
  void Rebuild() const;
  // How many times the table was built (brought up to date first): the curve
  // is as it was while this stays the same and the object does not move.
  [[nodiscard]] uint64_t Builds() const {
    EnsureBuilt();
    return builds_;
  }

  std::vector<glm::vec3> points;
  bool closed = false;

 private:
  struct Segment {
    glm::vec3 p0, p1, p2, p3;
    float k1, k2, k3;  // knots: 0, k1, k2, k3
  };
  void EnsureBuilt() const;
  [[nodiscard]] double Wrap(double fraction) const;
  // Curve parameter (segment index + local t) at a local arc length.
  [[nodiscard]] double ParamAt(double distance) const;
  [[nodiscard]] glm::vec3 LocalPoint(double param) const;
  [[nodiscard]] float ScaleFactor() const;

  // Built from builtPoints_ / builtClosed_; mutable so queries can rebuild.
  mutable std::vector<glm::vec3> builtPoints_;
  mutable bool builtClosed_ = false;
  mutable bool built_ = false;
  mutable uint64_t builds_ = 0;
  mutable std::vector<Segment> segments_;
  mutable std::vector<float> sampleParam_;  // curve parameter of each sample
  mutable std::vector<float> sampleDist_;   // local arc length at each sample
  mutable std::vector<glm::vec3> samplePos_;
  mutable float length_ = 0;  // local
};

}  // namespace eng
