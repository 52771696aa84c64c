/*
 * Turns the screen's safe area into the anchors of this object's rectangle when it awakes.
 */
#include "game/screens/SafeAreaFitter.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace game {

void SafeAreaFitter::Awake() {
  auto* rt = gameObject()->GetComponent<eng::RectTransform>();
  if (!rt) {
    eng::Log::Error("SafeAreaFitter on " + gameObject()->Path() + ": no RectTransform to fit");
    return;
  }
  const glm::vec2 screen = eng::Screen::Size();
  if (screen.x <= 0 || screen.y <= 0) return;  // no window yet: nothing to fit to
  const eng::Rect safe = eng::Screen::SafeArea();
  // On a 1000 by 2000 screen, a safe area from (0, 100) to (1000, 1900) gives anchors (0, 0.05)
  // and (1, 0.95).
  rt->anchorMin = safe.Min() / screen;
  rt->anchorMax = safe.Max() / screen;
}

}  // namespace game
