/*
 * Turns the control points into curve segments and a table of samples (parameter, running length,
 * position) that the queries read. Public queries call EnsureBuilt first; the private helpers rely
 * on that. A fraction goes through Wrap, is scaled by length_, becomes a curve parameter in
 * ParamAt and a point in LocalPoint. The table is in local space, so moving the object needs no
 * rebuild; the transform is applied per query.
 */
#include "engine/world/Spline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/GameObject.h"

namespace eng {
namespace {
constexpr float kSamplesPerUnit = 4;
constexpr int kMinSamples = 16, kMaxSamples = 1024;
constexpr float kSamePoint = 1e-5f;
}  // namespace

void Spline::EnsureBuilt() const {
  // Compares the points by value, so an edit made in place is noticed, at a cost that grows with
  // their number.
  if (!built_ || builtClosed_ != closed || builtPoints_ != points) Rebuild();
}

void Spline::Rebuild() const {
  builtPoints_ = points;
  builtClosed_ = closed;
  built_ = true;
  ++builds_;
  segments_.clear();
  sampleParam_.clear();
  sampleDist_.clear();
  samplePos_.clear();
  length_ = 0;

  // A repeated point has no direction to leave it by: drop it.
  std::vector<glm::vec3> pts;
  pts.reserve(points.size());
  for (const glm::vec3& p : points)
    if (pts.empty() || glm::distance(p, pts.back()) > kSamePoint) pts.push_back(p);
  if (closed && pts.size() > 2 && glm::distance(pts.front(), pts.back()) <= kSamePoint) pts.pop_back();
  const int n = static_cast<int>(pts.size());
  if (n < 2) {
    if (n == 1) {
      samplePos_.push_back(pts[0]);
      sampleDist_.push_back(0);
      sampleParam_.push_back(0);
    }
    // segments_ stays empty here, and queries must test for that before they call ParamAt or
    // LocalPoint.
    return;
  }
  // Open ends get mirrored phantom points, so the curve leaves the first point
  // heading for the second.
  auto at = [&](int i) -> glm::vec3 {
    // % keeps the sign, hence the added n: with 4 points, -1 gives 3.
    if (closed) return pts[size_t(((i % n) + n) % n)];
    if (i < 0) return 2.0f * pts[0] - pts[1];
    if (i >= n) return 2.0f * pts[size_t(n - 1)] - pts[size_t(n - 2)];
    return pts[size_t(i)];
  };
  const int count = closed ? n : n - 1;
  for (int s = 0; s < count; ++s) {
    Segment g{at(s - 1), at(s), at(s + 1), at(s + 2), 0, 0, 0};
    // Centripetal knots: the square root of each span's length.
    g.k1 = std::max(1e-4f, std::sqrt(glm::distance(g.p0, g.p1)));
    // LocalPoint divides by knot differences, so no span counts as zero. Spans of length 4, 9 and
    // 4 give knots 2, 5 and 7.
    g.k2 = g.k1 + std::max(1e-4f, std::sqrt(glm::distance(g.p1, g.p2)));
    g.k3 = g.k2 + std::max(1e-4f, std::sqrt(glm::distance(g.p2, g.p3)));
    segments_.push_back(g);
  }
  double dist = 0;
  glm::vec3 prev = LocalPoint(0);
  for (int s = 0; s < count; ++s) {
    const float chord = glm::distance(segments_[size_t(s)].p1, segments_[size_t(s)].p2);
    // A chord of 10 gets 40 samples; a chord of 1 would get 4 and is raised to 16.
    const int samples = std::clamp(int(std::ceil(chord * kSamplesPerUnit)), kMinSamples, kMaxSamples);
    // Stops short of the segment's end, which is the next segment's first sample; the last end is
    // added after the loop.
    for (int k = 0; k < samples; ++k) {
      const double u = s + double(k) / samples;
      const glm::vec3 p = LocalPoint(u);
      dist += glm::distance(prev, p);
      prev = p;
      sampleParam_.push_back(float(u));
      sampleDist_.push_back(float(dist));
      samplePos_.push_back(p);
    }
  }
  const glm::vec3 end = LocalPoint(count);
  dist += glm::distance(prev, end);
  sampleParam_.push_back(float(count));
  sampleDist_.push_back(float(dist));
  samplePos_.push_back(end);
  length_ = float(dist);
}

glm::vec3 Spline::LocalPoint(double param) const {
  const int count = static_cast<int>(segments_.size());
  // With 3 segments, 2.25 is segment 2 at t 0.25, and 3 is segment 2 at t 1.
  const int s = std::clamp(int(std::floor(param)), 0, count - 1);
  const float t = std::clamp(float(param - s), 0.0f, 1.0f);
  const Segment& g = segments_[size_t(s)];
  // Barry and Goldman's pyramid over the knots 0, k1, k2, k3.
  const float T = g.k1 + t * (g.k2 - g.k1);
  const glm::vec3 a1 = ((g.k1 - T) * g.p0 + T * g.p1) / g.k1;
  const glm::vec3 a2 = ((g.k2 - T) * g.p1 + (T - g.k1) * g.p2) / (g.k2 - g.k1);
  const glm::vec3 a3 = ((g.k3 - T) * g.p2 + (T - g.k2) * g.p3) / (g.k3 - g.k2);
  const glm::vec3 b1 = ((g.k2 - T) * a1 + T * a2) / g.k2;
  const glm::vec3 b2 = ((g.k3 - T) * a2 + (T - g.k1) * a3) / (g.k3 - g.k1);
  return ((g.k2 - T) * b1 + (T - g.k1) * b2) / (g.k2 - g.k1);
}

double Spline::Wrap(double fraction) const {
  if (!std::isfinite(fraction)) return 0;
  // When closed, 1.25 becomes 0.25 and -0.25 becomes 0.75.
  if (builtClosed_) return fraction - std::floor(fraction);
  return std::clamp(fraction, 0.0, 1.0);
}

double Spline::ParamAt(double distance) const {
  const auto it = std::upper_bound(sampleDist_.begin(), sampleDist_.end(), float(distance));
  const size_t last = sampleDist_.size() - 1;
  // The sample at or before the distance, capped so that i + 1 exists. For lengths 0, 2, 5 and
  // distance 3, i is 1 and f is 1/3.
  const size_t i = std::min(last - 1, size_t(std::max<ptrdiff_t>(0, (it - sampleDist_.begin()) - 1)));
  const double span = double(sampleDist_[i + 1]) - sampleDist_[i];
  const double f = span > 0 ? std::clamp((distance - sampleDist_[i]) / span, 0.0, 1.0) : 0.0;
  return sampleParam_[i] + f * (double(sampleParam_[i + 1]) - sampleParam_[i]);
}

float Spline::ScaleFactor() const {
  const glm::vec3 s = glm::abs(transform().LossyScale());
  return (s.x + s.y + s.z) / 3.0f;
}

glm::vec3 Spline::EvaluatePosition(double fraction) const {
  EnsureBuilt();
  if (segments_.empty())
    return samplePos_.empty() ? transform().Position() : transform().TransformPoint(samplePos_[0]);
  return transform().TransformPoint(LocalPoint(ParamAt(Wrap(fraction) * length_)));
}

glm::vec3 Spline::EvaluateTangent(double fraction) const {
  EnsureBuilt();
  if (segments_.empty()) return transform().Forward();
  const double u = ParamAt(Wrap(fraction) * length_);
  const double h = 1e-3;
  const double end = double(segments_.size());
  // A difference across a small step either side, one-sided at the ends; taken between world
  // points, so the object's scale counts.
  const glm::vec3 a = transform().TransformPoint(LocalPoint(std::max(0.0, u - h)));
  const glm::vec3 b = transform().TransformPoint(LocalPoint(std::min(end, u + h)));
  const glm::vec3 d = b - a;
  const float len = glm::length(d);
  return len > 0 ? d / len : transform().Forward();
}

float Spline::Length() const {
  EnsureBuilt();
  return length_ * ScaleFactor();
}

double Spline::Project(glm::vec3 world) const {
  EnsureBuilt();
  if (segments_.empty() || length_ <= 0) return 0;
  const glm::vec3 p = transform().InverseTransformPoint(world);
  float best = std::numeric_limits<float>::infinity();
  double at = 0;
  // Tests every chord between samples, so the cost grows with the table.
  for (size_t k = 0; k + 1 < samplePos_.size(); ++k) {
    const glm::vec3 a = samplePos_[k], ab = samplePos_[k + 1] - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 off = a + t * ab - p;
    const float d2 = glm::dot(off, off);
    // Strictly less: on a tie the earlier chord wins.
    if (d2 < best) {
      best = d2;
      at = sampleDist_[k] + double(t) * (double(sampleDist_[k + 1]) - sampleDist_[k]);
    }
  }
  return std::clamp(at / length_, 0.0, 1.0);
}

}  // namespace eng
