#pragma once
#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"

namespace eng {

// The window as the running engine sees it (Engine::Current). Without a
// running engine it reads as the default portrait window, 720 x 1280.
class Screen {
 public:
  [[nodiscard]] static glm::vec2 Size();
  [[nodiscard]] static float Width() { return Size().x; }
  [[nodiscard]] static float Height() { return Size().y; }
  // The part of the window clear of notches and rounded corners, in pixels.
  // A desktop window has none of those, so it is the whole window unless the
  // setting "screen.safe_area" reads "x,y,width,height" (to try phone shapes).
  // That rectangle is clipped to the window; a setting that is not four
  // numbers, or leaves nothing inside the window, logs an error and gives the
  // whole window.
  [[nodiscard]] static Rect SafeArea();
};

}  // namespace eng
