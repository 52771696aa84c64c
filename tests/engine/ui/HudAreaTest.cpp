/*
 * Checks how labels give way to the HUD, first as plain arithmetic and then on a live object tree.
 * Clearance turns the distance between a label and the nearest HUD rectangle into a visibility
 * from 0 to 1. AppendRects collects the rectangles of what really shows below an area, and the
 * UI's list of areas follows the area's enabled and active state.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

#include "engine/ui/HudArea.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using eng::HudArea;
using eng::Rect;

TEST(HudAreaClearance, LabelsFadeNearTheHudAndAreGoneOverIt) {
  const Rect hud{100, 100, 50, 20};  // x 100..150, y 100..120
  struct Case {
    const char* what;
    Rect label;
    std::vector<Rect> rects;
    float margin;
    float shown;
  };
  // Visibility is distance divided by margin, capped at 1. Off the corner, the gaps are 153 - 150
  // = 3 and 124 - 120 = 4, so the distance is 5 and 5 / 10 gives 0.5.
  const Case cases[] = {
      {"far off", {0, 0, 10, 10}, {hud}, 10, 1},
      {"over it", {120, 105, 10, 10}, {hud}, 10, 0},
      {"holding it", {90, 90, 100, 100}, {hud}, 10, 0},
      {"touching its edge", {150, 100, 10, 10}, {hud}, 10, 0},
      {"half the margin off", {155, 100, 10, 10}, {hud}, 10, 0.5f},
      {"just out of the margin", {160, 100, 10, 10}, {hud}, 10, 1},
      {"off a corner, 3 and 4 away", {153, 124, 10, 10}, {hud}, 10, 0.5f},
      {"no margin, a pixel off", {151, 100, 10, 10}, {hud}, 0, 1},
      {"no margin, over it", {120, 105, 10, 10}, {hud}, 0, 0},
      {"the nearest rectangle counts", {155, 100, 10, 10}, {{0, 0, 5, 5}, hud}, 10, 0.5f},
      {"no HUD", {120, 105, 10, 10}, {}, 10, 1},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(HudArea::Clearance(c.label, c.rects, c.margin), c.shown, 1e-5f) << c.what;
}

struct HudAreaTree : eng::test::UiFixture {};

TEST_F(HudAreaTree, OnlyWhatShowsUnderAnEnabledAreaIsKeptClear) {
  eng::GameObject* hud = Place(canvas, "HUD", {0, 0, 1080, 1920});
  auto* area = hud->AddComponent<HudArea>();
  Add<eng::Image>(hud, "Money", {700, 1700, 300, 110});
  Add<eng::Text>(hud, "Level", {400, 1750, 200, 90})->text = "Level 1";
  Add<eng::Image>(hud, "Clear", {0, 0, 300, 300})->color.a = 0;        // a press area nobody sees
  Add<eng::Text>(hud, "Empty", {0, 400, 300, 100});                    // no words yet
  Add<eng::Image>(hud, "Off", {0, 600, 100, 100})->SetEnabled(false);  // switched off
  eng::GameObject* bar = Place(hud, "Bar", {0, 800, 400, 50});         // no picture of its own
  // Fill sits two levels below the area and is still expected, so the search goes deeper than
  // direct children.
  Add<eng::Image>(bar, "Fill", {0, 0, 200, 50});
  eng::GameObject* hidden = Place(hud, "Hidden", {0, 900, 100, 100});
  Add<eng::Image>(hidden, "Inside", {0, 0, 50, 50});
  // Inside is itself enabled; its inactive parent is what keeps it out.
  hidden->SetActive(false);
  engine.Step(kDt);

  std::vector<Rect> rects;
  area->AppendRects(rects);
  std::vector<Rect> expected;
  for (const char* path : {"UI/HUD/Money", "UI/HUD/Level", "UI/HUD/Bar/Fill"})
    expected.push_back(*eng::RectTransform::ScreenRectOf(engine.Find(path)));
  // Compared in any order, so the walk through the tree may change.
  EXPECT_THAT(rects, ::testing::UnorderedElementsAreArray(expected));

  // The area counts while it is enabled and active, no longer.
  EXPECT_THAT(ui.HudAreas(), ::testing::ElementsAre(area));
  hud->SetActive(false);
  EXPECT_TRUE(ui.HudAreas().empty());
  hud->SetActive(true);
  EXPECT_THAT(ui.HudAreas(), ::testing::ElementsAre(area));
  area->SetEnabled(false);
  EXPECT_TRUE(ui.HudAreas().empty());
  // Enabled again first, so that the empty list below is due to the destroy alone.
  area->SetEnabled(true);
  engine.Destroy(hud);
  engine.Step(kDt);
  EXPECT_TRUE(ui.HudAreas().empty());
}

}  // namespace
