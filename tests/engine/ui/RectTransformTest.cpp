#include <gtest/gtest.h>

#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

void ExpectRect(const Rect& got, const Rect& want, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
  EXPECT_NEAR(got.width, want.width, 0.01f);
  EXPECT_NEAR(got.height, want.height, 0.01f);
}

using RectLayout = UiFixture;

// One rectangle straight under the canvas. At 720 x 1280 the canvas is
// 1080 x 1920 units at 2/3 pixel each; a landscape 1920 x 1080 window keeps
// 1920 units of height (0.5625 pixel each) and so is 3413.3 units wide.
TEST_F(RectLayout, AnchorsPivotAndCanvasScale) {
  struct Case {
    const char* name;
    glm::vec2 screen;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect pixels;
  };
  const Case cases[] = {
      {"centred point",
       {720, 1280},
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {0, 0},
       {300, 150},
       {260, 590, 200, 100}},
      {"offset from the centre",
       {720, 1280},
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {150, -300},
       {300, 150},
       {360, 390, 200, 100}},
      {"full stretch", {720, 1280}, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 720, 1280}},
      {"stretch with insets",
       {720, 1280},
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {0, 0},
       {-100, -200},
       {33.333f, 66.667f, 653.333f, 1146.667f}},
      {"top right corner, pivot in its corner",
       {720, 1280},
       {1, 1},
       {1, 1},
       {1, 1},
       {-20, -40},
       {200, 100},
       {573.333f, 1186.667f, 133.333f, 66.667f}},
      {"bottom strip stretched across",
       {720, 1280},
       {0, 0},
       {1, 0},
       {.5f, 0},
       {0, 50},
       {0, 120},
       {0, 33.333f, 720, 80}},
      {"landscape: centred point",
       {1920, 1080},
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {0, 0},
       {300, 150},
       {875.625f, 497.8125f, 168.75f, 84.375f}},
      {"landscape: full stretch",
       {1920, 1080},
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {0, 0},
       {0, 0},
       {0, 0, 1920, 1080}},
      {"landscape: lower left corner",
       {1920, 1080},
       {0, 0},
       {0, 0},
       {0, 0},
       {100, 100},
       {200, 200},
       {56.25f, 56.25f, 112.5f, 112.5f}},
  };
  for (const Case& c : cases) {
    engine.GetInput().screenSize = c.screen;
    auto* rt = engine.CreateObject(c.name, canvas)->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.anchoredPosition;
    rt->sizeDelta = c.sizeDelta;
    ExpectRect(rt->ScreenRect(), c.pixels, c.name);
  }
}

// Panel inset by 40 units, a bar hung 100 units below its top edge, and the
// race arrow anchored at the bar's centre at (p x 900 - 450, -100). A plain
// object between bar and arrow passes the bar's rectangle through, and world
// positions never move UI.
TEST_F(RectLayout, NestedParentsLayOutInTheirParentsRectangles) {
  auto* panel = engine.CreateObject("Panel", canvas)->AddComponent<RectTransform>();
  panel->anchorMin = {0, 0};
  panel->anchorMax = {1, 1};
  panel->sizeDelta = {-80, -80};
  auto* bar = engine.CreateObject("Bar", panel->gameObject())->AddComponent<RectTransform>();
  bar->anchorMin = bar->anchorMax = bar->pivot = {0.5f, 1};
  bar->anchoredPosition = {0, -100};
  bar->sizeDelta = {900, 40};
  GameObject* holder = engine.CreateObject("Holder", bar->gameObject());
  holder->GetTransform().SetPosition({500, 500, 0});
  auto* arrow = engine.CreateObject("Arrow", holder)->AddComponent<RectTransform>();
  arrow->sizeDelta = {50, 50};
  arrow->transform().SetLocalPosition({-300, 70, 0});

  ExpectRect(panel->LocalRect(), {40, 40, 1000, 1840}, "panel, units");
  ExpectRect(bar->LocalRect(), {90, 1740, 900, 40}, "bar, units");
  arrow->SetAnchoredPosition({0 * 900.0f - 450, -100});
  ExpectRect(arrow->LocalRect(), {65, 1635, 50, 50}, "arrow at 0, units");
  arrow->SetAnchoredPosition({1 * 900.0f - 450, -100});
  ExpectRect(arrow->LocalRect(), {965, 1635, 50, 50}, "arrow at 1, units");
  ExpectRect(arrow->ScreenRect(), {643.333f, 1090, 33.333f, 33.333f}, "arrow at 1, pixels");
}

// A parent's local scale grows it and everything in it about its pivot, so
// scale punches on UI show, and pictures flown by screen position land there.
TEST_F(RectLayout, ScaleWorksAboutThePivotAndScreenPositionRoundTrips) {
  engine.GetInput().screenSize = {1080, 1920};
  GameObject* panel = Place(canvas, "Panel", {440, 860, 200, 200});
  panel->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
  panel->GetComponent<RectTransform>()->anchoredPosition = {540, 960};
  panel->GetTransform().SetLocalScale({2, 2, 1});
  auto* child = Place(panel, "Child", {10, 10, 20, 20})->GetComponent<RectTransform>();
  ExpectRect(panel->GetComponent<RectTransform>()->ScreenRect(), {340, 760, 400, 400}, "scaled panel");
  ExpectRect(child->ScreenRect(), {360, 780, 40, 40}, "child of a scaled panel");

  struct Case {
    const char* name;
    glm::vec2 screen;
    glm::vec2 target;
  };
  const Case cases[] = {
      {"portrait, scaled parent", {720, 1280}, {123, 456}},
      {"landscape, scaled parent", {1920, 1080}, {1500, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.GetInput().screenSize = c.screen;
    const glm::vec2 size = child->ScreenRect().Size();
    child->SetScreenPosition(c.target);
    EXPECT_NEAR(child->ScreenPosition().x, c.target.x, 0.01f);
    EXPECT_NEAR(child->ScreenPosition().y, c.target.y, 0.01f);
    // Pivot at the lower left: the rectangle starts at the target and keeps its size.
    ExpectRect(child->ScreenRect(), {c.target.x, c.target.y, size.x, size.y}, "moved child");
    const std::optional<glm::vec2> centre = UiSystem::ScreenCentreOf(child->gameObject());
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->x, c.target.x + size.x / 2, 0.01f);
  }
  EXPECT_FALSE(UiSystem::ScreenCentreOf(engine.CreateObject("World thing")).has_value());
  EXPECT_FALSE(UiSystem::ScreenCentreOf(nullptr).has_value());
}

}  // namespace
}  // namespace eng::test
