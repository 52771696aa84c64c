/*
 * Checks the easing curves from three sides: a table of known points, the shared rules at and
 * beyond both ends, and the symmetry that ties each family's curves together. The curve tests go
 * through Evaluate, and a last test takes names through EaseName and back through EaseFromName.
 * Two loops make curves by casting 0 up to kEaseCount - 1, so the enumerators must stay contiguous
 * from zero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

namespace eng {
namespace {

struct Point {
  Ease ease;
  float t;
  float expected;
};

TEST(EaseTest, CurvesPassThroughTheirKnownPoints) {
  // In-out values at 0.25 are mostly half the in curve at 0.5: InBounce gives 0.234375, so
  // InOutBounce gives 0.1171875. InOutBack differs, with -0.09968 where half of InBack would be
  // -0.04385, so it cannot be built by halving InBack.
  const Point points[] = {
      {Ease::Linear, 0.3f, 0.3f},          {Ease::InSine, 0.5f, 0.29289322f},
      {Ease::OutSine, 0.5f, 0.70710678f},  {Ease::InOutSine, 0.25f, 0.14644661f},
      {Ease::InQuad, 0.5f, 0.25f},         {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.75f, 0.9375f},  {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},     {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},    {Ease::InOutQuint, 0.25f, 0.015625f},
      {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f}, {Ease::InCirc, 0.5f, 0.13397460f},
      {Ease::OutCirc, 0.5f, 0.86602540f},  {Ease::InBack, 0.5f, -0.08769750f},
      {Ease::OutBack, 0.5f, 1.08769750f},  {Ease::InOutBack, 0.25f, -0.09968184f},
      {Ease::InElastic, 0.5f, -0.015625f}, {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InBounce, 0.5f, 0.234375f},   {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.9f, 0.988125f},  {Ease::InOutBounce, 0.25f, 0.1171875f},
  };
  for (const Point& p : points)
    EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 1e-5f) << EaseName(p.ease) << " at " << p.t;
}

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndClampsTime) {
  for (int i = 0; i < kEaseCount; ++i) {
    const auto ease = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(EaseName(ease)));
    // The ends are compared exactly, not within a tolerance, so a curve whose formula only comes
    // near 0 or 1 still has to return the exact value there.
    EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
    EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f);
    // NaN fails every ordered comparison, so a plain range check can let it through; it has to
    // come out as the start of the curve.
    EXPECT_EQ(Evaluate(ease, std::nanf("")), 0.0f);
    // Just inside the ends the curve is already close to them, so pinning the
    // ends makes no visible jump (circ, the steepest, is sqrt(2e-4) away).
    EXPECT_NEAR(Evaluate(ease, 1e-4f), 0.0f, 0.015f);
    EXPECT_NEAR(Evaluate(ease, 1.0f - 1e-4f), 1.0f, 0.015f);
  }
}

// Each family's out curve is its in curve turned end for end, and its in-out
// curve is point-symmetric about (0.5, 0.5): this catches a wrong sign or
// constant in either half of any curve.
TEST(EaseTest, FamiliesAreMirrorImages) {
  struct Family {
    Ease in, out, inOut;
  };
  const Family families[] = {
      {Ease::InSine, Ease::OutSine, Ease::InOutSine},
      {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
      {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
      {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
      {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
      {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
      {Ease::InBack, Ease::OutBack, Ease::InOutBack},
      {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
      {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(std::string(EaseName(f.in)));
    EXPECT_NEAR(Evaluate(f.inOut, 0.5f), 0.5f, 1e-5f);
    for (float t = 0.05f; t < 1.0f; t += 0.05f) {
      // For example, InQuad at 0.7 is 0.49, so OutQuad at 0.3 must be 0.51.
      EXPECT_NEAR(Evaluate(f.out, t), 1.0f - Evaluate(f.in, 1.0f - t), 1e-5f) << "t " << t;
      EXPECT_NEAR(Evaluate(f.inOut, t) + Evaluate(f.inOut, 1.0f - t), 1.0f, 1e-5f) << "t " << t;
    }
  }
}

TEST(EaseTest, NamesRoundTripAndUnknownNamesAreNone) {
  for (int i = 0; i < kEaseCount; ++i) {
    const auto ease = static_cast<Ease>(i);
    // An assert, because the round trip below means nothing without a name.
    ASSERT_FALSE(EaseName(ease).empty()) << i;
    EXPECT_EQ(EaseFromName(EaseName(ease)), ease) << EaseName(ease);
  }
  EXPECT_EQ(EaseName(Ease::OutQuad), "OutQuad");
  // Lookup is case-sensitive.
  EXPECT_EQ(EaseFromName("outquad"), std::nullopt);
  EXPECT_EQ(EaseFromName(""), std::nullopt);
  // kEaseCount is one past the last curve, the first value out of range.
  EXPECT_EQ(EaseName(static_cast<Ease>(kEaseCount)), "");
}

}  // namespace
}  // namespace eng
