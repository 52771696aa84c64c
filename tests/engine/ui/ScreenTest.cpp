/*
 * Feeds the safe-area setting good, untidy and broken strings and checks the rectangle and the
 * number of logged errors for each; at the end, the reported size must follow the input's screen
 * size.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Screen.h"

namespace eng {
namespace {

TEST(UiScreen, SafeAreaComesFromTheSettingAndBadValuesFallBackToTheWholeScreen) {
  struct Case {
    const char* setting;
    Rect area;
    bool error;
  };
  const Rect whole{0, 0, 720, 1280};
  // Areas are cut to the window: 600 + 400 passes the right edge at 720, so 120 of the width is
  // left. One starting at x 800 has nothing left and counts as an error.
  const Case cases[] = {
      {"", whole, false},
      {"0,80,720,1100", {0, 80, 720, 1100}, false},
      {" 10 , 20 ,700, 1200 ", {10, 20, 700, 1200}, false},
      {"-10,0,740,1300", whole, false},  // clipped to the window
      {"600,0,400,1280", {600, 0, 120, 1280}, false},
      {"abc", whole, true},
      {"1,2,3", whole, true},
      {"1,2,3,4,5", whole, true},
      {"0,0,0,1280", whole, true},
      {"800,0,100,100", whole, true},
  };
  Log::SetEcho(false);
  Engine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    Log::Clear();
    engine.GetSettings().Set("screen.safe_area", c.setting);
    EXPECT_EQ(Screen::SafeArea(), c.area);
    EXPECT_EQ(Log::ErrorCount(), c.error ? 1 : 0);
  }
  engine.GetInput().screenSize = {1080, 2400};
  EXPECT_EQ(Screen::Size(), glm::vec2(1080, 2400));
}

}  // namespace
}  // namespace eng
