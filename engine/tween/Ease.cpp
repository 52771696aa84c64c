/*
 * Computes each easing curve as a plain function of progress t, and ties those functions to their
 * names through one table in enum order. Most families build the out curve by flipping the in
 * curve, 1 - in(1 - t), and the in-out curve from two half-size pieces that meet at 0.5. The
 * per-frame lookup array is copied from that table at compile time, while the name lookups search
 * or index the table itself. Nothing here clamps t, so callers keep it within 0 to 1.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace eng {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Overshoot of the back curves: about 10% past the end value.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

float Linear(float t) { return t; }

float InSine(float t) { return 1.0f - std::cos(t * kPi / 2.0f); }
float OutSine(float t) { return std::sin(t * kPi / 2.0f); }
float InOutSine(float t) { return -(std::cos(kPi * t) - 1.0f) / 2.0f; }

// The polynomial families differ only in their power.
template <int N>
float InPow(float t) {
  float r = 1.0f;
  for (int i = 0; i < N; ++i) r *= t;
  return r;
}
template <int N>
float OutPow(float t) {
  return 1.0f - InPow<N>(1.0f - t);
}
template <int N>
float InOutPow(float t) {
  // The second half is the first turned about (0.5, 0.5): for N = 2 and t = 0.75, 1 - 0.5 * 0.5 /
  // 2 = 0.875.
  return t < 0.5f ? InPow<N>(2.0f * t) / 2.0f : 1.0f - InPow<N>(2.0f - 2.0f * t) / 2.0f;
}

// At t = 0 this gives 2^-10, about 0.001, not 0, so the ends need pinning by the caller.
float InExpo(float t) { return std::exp2(10.0f * t - 10.0f); }
float OutExpo(float t) { return 1.0f - std::exp2(-10.0f * t); }
float InOutExpo(float t) {
  return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f : (2.0f - std::exp2(10.0f - 20.0f * t)) / 2.0f;
}

// The max keeps a t a hair outside the range from putting a negative under the root, which would
// give NaN.
float InCirc(float t) { return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t)); }
float OutCirc(float t) { return std::sqrt(std::max(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f))); }
float InOutCirc(float t) {
  return t < 0.5f ? InCirc(2.0f * t) / 2.0f : (1.0f + OutCirc(2.0f * t - 1.0f)) / 2.0f;
}

float InBack(float t) { return t * t * ((kBack + 1.0f) * t - kBack); }
float OutBack(float t) { return 1.0f - InBack(1.0f - t); }
float InOutBack(float t) {
  const float u = 2.0f * t;
  if (u < 1.0f) return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f;
  const float v = u - 2.0f;
  // Both branches give 0.5 at u = 1: here v = -1, so (-1 + 2) / 2.
  return (v * v * ((kBackInOut + 1.0f) * v + kBackInOut) + 2.0f) / 2.0f;
}

// Three oscillations' worth of period over the whole curve.
float InElastic(float t) {
  // The phase offset puts the sine at -1 when t = 1, so the curve ends on 1.
  return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * (2.0f * kPi / 3.0f));
}
float OutElastic(float t) { return 1.0f - InElastic(1.0f - t); }
float InOutElastic(float t) {
  constexpr float kPeriod = 2.0f * kPi / 4.5f;
  const float s = std::sin((20.0f * t - 11.125f) * kPeriod);
  return t < 0.5f ? -std::exp2(20.0f * t - 10.0f) * s / 2.0f : std::exp2(10.0f - 20.0f * t) * s / 2.0f + 1.0f;
}

// Four parabolic hops, each lower than the last, landing on 1.
float OutBounce(float t) {
  // k is d squared, so the first hop reaches exactly 1 at t = 1 / d; each later hop is centred on
  // its subtracted offset and its added constant is its lowest point.
  constexpr float k = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return k * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return k * t * t + 0.984375f;
}
float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }
float InOutBounce(float t) {
  // At t = 0.25, OutBounce(0.5) is 0.765625, giving about 0.117.
  return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
}

// A row missing from the table still compiles, leaving an empty name and a null function at the
// end.
struct EaseEntry {
  std::string_view name;
  float (*fn)(float);
};

// Names and curves side by side, in enum order.
constexpr std::array<EaseEntry, kEaseCount> kEases{{
    {"Linear", Linear},           {"InSine", InSine},
    {"OutSine", OutSine},         {"InOutSine", InOutSine},
    {"InQuad", InPow<2>},         {"OutQuad", OutQuadCurve},
    {"InOutQuad", InOutPow<2>},   {"InCubic", InPow<3>},
    {"OutCubic", OutPow<3>},      {"InOutCubic", InOutPow<3>},
    {"InQuart", InPow<4>},        {"OutQuart", OutPow<4>},
    {"InOutQuart", InOutPow<4>},  {"InQuint", InPow<5>},
    {"OutQuint", OutPow<5>},      {"InOutQuint", InOutPow<5>},
    {"InExpo", InExpo},           {"OutExpo", OutExpo},
    {"InOutExpo", InOutExpo},     {"InCirc", InCirc},
    {"OutCirc", OutCirc},         {"InOutCirc", InOutCirc},
    {"InBack", InBack},           {"OutBack", OutBack},
    {"InOutBack", InOutBack},     {"InElastic", InElastic},
    {"OutElastic", OutElastic},   {"InOutElastic", InOutElastic},
    {"InBounce", InBounce},       {"OutBounce", OutBounce},
    {"InOutBounce", InOutBounce},
}};

}  // namespace

// Constant-initialised, so tweens made by other static initialisers are safe.
constexpr std::array<float (*)(float), kEaseCount> kEaseCurves = [] {
  std::array<float (*)(float), kEaseCount> curves{};
  for (size_t i = 0; i < kEases.size(); ++i) curves[i] = kEases[i].fn;
  return curves;
}();

std::string_view EaseName(Ease ease) {
  // A negative value would turn into a huge index, so one comparison covers both sides.
  const auto i = static_cast<size_t>(ease);
  return i < kEases.size() ? kEases[i].name : std::string_view();
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (size_t i = 0; i < kEases.size(); ++i)
    if (kEases[i].name == name) return static_cast<Ease>(i);
  return std::nullopt;
}

}  // namespace eng
