#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace eng {

// The named ease curves a tween can follow. Content files name them as written
// here ("OutQuad"); the order is the order of the table in Ease.cpp.
enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The one table of curves, indexed by the enum (defined in Ease.cpp). Its
// curves are not pinned at the ends; the tween pass reads it directly only
// strictly inside a loop. Everything else goes through Evaluate.
extern const std::array<float (*)(float), kEaseCount> kEaseCurves;

// OutQuad, the tweens' default, inline so the tween pass needs no call for
// it; the table's entry is this same function.
[[nodiscard]] inline float OutQuadCurve(float t) {
  const float u = 1.0f - t;
  return 1.0f - u * u;
}

// The curve at t, with t clamped to [0, 1]. Exactly 0 at t = 0 and exactly 1 at
// t = 1 for every curve, so a finished tween lands on its end value. Back and
// elastic curves overshoot in between. Inline: every running tween calls it
// every frame.
[[nodiscard]] inline float Evaluate(Ease ease, float t) {
  // The ends are pinned: expo and elastic only approach them.
  if (!(t > 0.0f)) return 0.0f;  // also catches NaN
  if (t >= 1.0f) return 1.0f;
  const auto i = static_cast<size_t>(ease);
  return i < kEaseCurves.size() ? kEaseCurves[i](t) : t;
}

// "OutQuad" for Ease::OutQuad; "" for a value outside the enum.
[[nodiscard]] std::string_view EaseName(Ease ease);
// The curve with that exact name, or none when no curve has it.
[[nodiscard]] std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace eng
