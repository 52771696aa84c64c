/*
 * Drives an on-screen stick with queued presses and moves, and compares its axes and handle
 * position with values worked out in pixels. The fixture builds the stick with a handle as its
 * child. One test runs a table of drags, each ended by a release; the other covers what may start
 * a drag and what cuts it short.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

// At the default 720 x 1280 window a unit is 2/3 pixel: the stick's centre at
// (540, 400) units is pixel (360, 266.67), and its 150-unit range is 100 pixels.
class UiJoystick : public UiFixture {
 protected:
  UiJoystick() {
    stick = Add<Joystick>(canvas, "Joystick", {390, 250, 300, 300});
    stick->handleRange = 150;
    auto* handle = engine.CreateObject("Handle", stick->gameObject())->AddComponent<RectTransform>();
    handle->sizeDelta = {80, 80};
    handle->gameObject()->AddComponent<Image>();
    stick->handle = handle;
  }
  const glm::vec2 centre{360, 800.0f / 3};
  Joystick* stick = nullptr;
};

TEST_F(UiJoystick, AxesFollowTheDragWithinTheRange) {
  struct Case {
    const char* name;
    float deadZone;
    glm::vec2 press, drag;  // pixels from the centre
    glm::vec2 axes;
  };
  // Axes are measured from the centre, not from the press: pressing at (10, 10) and moving to (0,
  // -100) gives full down. Past the dead zone the value is not rescaled, so 30 of 100 pixels to
  // the left reads -0.3.
  const Case cases[] = {
      {"half right", 0, {0, 0}, {50, 0}, {0.5f, 0}},
      {"full down", 0, {10, 10}, {0, -100}, {0, -1}},
      {"beyond the range keeps the direction", 0, {0, 0}, {300, 0}, {1, 0}},
      {"diagonal beyond the range", 0, {0, 0}, {100, 100}, {0.7071f, 0.7071f}},
      {"inside the dead zone", 0.2f, {0, 0}, {15, 0}, {0, 0}},
      {"past the dead zone", 0.2f, {0, 0}, {-30, 0}, {-0.3f, 0}},
      {"dragged out of its rectangle", 0, {0, 0}, {0, 600}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stick->deadZone = c.deadZone;
    Down(centre + c.press);
    Move(centre + c.drag);
    EXPECT_TRUE(stick->IsDragging());
    EXPECT_NEAR(stick->Horizontal(), c.axes.x, 1e-3f);
    EXPECT_NEAR(stick->Vertical(), c.axes.y, 1e-3f);
    // The handle shows the drag, held to the range.
    const glm::vec2 want = centre + c.drag * std::min(1.0f, 100.0f / glm::length(c.drag));
    // For the drag of (300, 0) the factor is 100 / 300, which puts the handle 100 pixels right of
    // the centre.
    EXPECT_NEAR(stick->handle->ScreenPosition().x, want.x, 0.01f);
    EXPECT_NEAR(stick->handle->ScreenPosition().y, want.y, 0.01f);

    Up(centre + c.drag);
    EXPECT_FALSE(stick->IsDragging());
    EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
    EXPECT_EQ(stick->handle->anchoredPosition, glm::vec2(0.0f));
  }
}

TEST_F(UiJoystick, OnlyAPressInsideStartsADragAndHidingLetsGo) {
  // The rectangle reaches 150 units, or 100 pixels, above the centre, so 200 is outside.
  Down(centre + glm::vec2(0, 200));  // above the stick's rectangle
  Move(centre + glm::vec2(50, 0));
  EXPECT_FALSE(stick->IsDragging());
  EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
  Up(centre);

  Down(centre);
  Move(centre + glm::vec2(100, 0));
  EXPECT_FLOAT_EQ(stick->Horizontal(), 1);
  stick->gameObject()->SetActive(false);
  // No step runs after hiding, so the axes and the handle must reset within SetActive itself.
  EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
  EXPECT_EQ(stick->handle->anchoredPosition, glm::vec2(0.0f));
  stick->gameObject()->SetActive(true);
  Move(centre + glm::vec2(0, 100));  // the old press does not come back with it
  EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
}

}  // namespace
}  // namespace eng::test
