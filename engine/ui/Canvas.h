#pragma once
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace eng {

// The root of a UI tree: a screen overlay covering the whole window. Layout
// under it is in reference units: the canvas is as many units wide and high as
// the window in pixels divided by the scale factor,
//   scale factor = min(window width / reference width, window height / reference height),
// so the reference rectangle always fits the window whole; a window of
// another shape gains room on one axis (a landscape window is wider than 1080
// units). At 720 x 1280 the canvas is exactly 1080 x 1920 units.
//
// Canvases draw in ascending sortingOrder, equal ones in hierarchy order; a
// canvas below another canvas is drawn as its own root, not inside its parent.
class Canvas : public Component {
 public:
  ENG_TYPE(Canvas)
  void VisitFields(FieldVisitor& v) override;
  // In and out of the UI system's list of canvases to draw.
  void OnEnable() override;
  void OnDisable() override;

  // Window pixels per reference unit; 1 for a window of no size.
  [[nodiscard]] float ScaleFactor() const;
  // Window size in pixels (the engine's input screenSize).
  [[nodiscard]] glm::vec2 ScreenSize() const;
  // Canvas size in reference units.
  [[nodiscard]] glm::vec2 Size() const { return ScreenSize() / ScaleFactor(); }
  // The whole window in pixels.
  [[nodiscard]] Rect ScreenRect() const;

  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  int sortingOrder = 0;
};

}  // namespace eng
