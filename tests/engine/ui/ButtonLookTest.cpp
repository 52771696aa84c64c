#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RoundedRect.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

using ButtonLook = UiFixture;

TEST_F(ButtonLook, APressShrinksTheButtonAndTheReleaseSpringsItBackOverOtherScaling) {
  auto* b = Add<Button>(canvas, "Play", {100, 100, 200, 100});
  b->pressScale = 0.9f;
  Transform& t = b->transform();
  t.SetLocalScale({2, 2, 1});  // a bounce or a punch of the game's
  Down({200, 150});
  for (int i = 0; i < 10; ++i) engine.Step(kDt);
  EXPECT_NEAR(t.LocalScale().x, 1.8f, 1e-4);
  EXPECT_NEAR(t.LocalScale().z, 0.9f, 1e-4);
  // Held at time scale 0 (the pause screen) it still springs back: real time.
  engine.GetTime().timeScale = 0;
  Up({200, 150});
  for (int i = 0; i < 10; ++i) engine.Step(kDt);
  EXPECT_NEAR(t.LocalScale().x, 2.0f, 1e-4);
  // Disabled while held: back to full size at once.
  Down({200, 150});
  engine.Step(kDt);
  EXPECT_LT(t.LocalScale().x, 2.0f);
  b->SetEnabled(false);
  EXPECT_NEAR(t.LocalScale().x, 2.0f, 1e-4);
}

TEST(RoundedRect, CornersKeepTheirSizeAndTheRestStretches) {
  const auto s = RoundedRect::Slices({10, 20, 200, 60}, 16);
  EXPECT_EQ(s[0].rect, glm::vec4(10, 20, 16, 16));   // lower left corner
  EXPECT_EQ(s[4].rect, glm::vec4(26, 36, 168, 28));  // the middle
  EXPECT_EQ(s[8].rect, glm::vec4(194, 64, 16, 16));  // upper right corner
  EXPECT_EQ(s[4].uv, glm::vec4(0.5f, 0.5f, 0, 0));   // the picture's fully covered centre
  // A radius above half the shorter side makes a pill, not overlapping corners.
  const auto pill = RoundedRect::Slices({0, 0, 100, 40}, 50);
  EXPECT_EQ(pill[0].rect, glm::vec4(0, 0, 20, 20));
  EXPECT_EQ(pill[3].rect.w, 0);
  float area = 0;
  for (auto& sl : pill) area += sl.rect.z * sl.rect.w;
  EXPECT_FLOAT_EQ(area, 100 * 40);
}

TEST(RoundedRect, TheCornerPictureIsADiscWithASoftEdge) {
  const int r = 8;
  const auto px = RoundedRect::CornerPixels(r);
  ASSERT_EQ(px.size(), size_t(2 * r * 2 * r * 4));
  auto alpha = [&](int x, int y) { return px[(size_t(y) * 2 * r + size_t(x)) * 4 + 3]; };
  EXPECT_EQ(alpha(0, 0), 0);     // outside, in the corner
  EXPECT_EQ(alpha(r, r), 255);   // the centre
  const int edge = alpha(1, 3);  // across the rim: partly covered
  EXPECT_GT(edge, 0);
  EXPECT_LT(edge, 255);
  for (int y = 0; y < 2 * r; ++y)  // symmetric, so its orientation never matters
    for (int x = 0; x < 2 * r; ++x)
      ASSERT_EQ(alpha(x, y), alpha(2 * r - 1 - x, 2 * r - 1 - y)) << x << "," << y;
}

}  // namespace
}  // namespace eng::test
