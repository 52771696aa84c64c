#pragma once
#include <glm/glm.hpp>
#include <optional>

#include "engine/scene/Component.h"

namespace eng {

class Canvas;

// An axis-aligned rectangle: x, y is the lower left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  [[nodiscard]] glm::vec2 Min() const { return {x, y}; }
  [[nodiscard]] glm::vec2 Max() const { return {x + width, y + height}; }
  [[nodiscard]] glm::vec2 Size() const { return {width, height}; }
  [[nodiscard]] glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Lower and left edges inside, upper and right outside, so two rects that
  // share an edge never both claim a point on it.
  [[nodiscard]] bool Contains(glm::vec2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  bool operator==(const Rect&) const = default;
};

// Where a UI object sits inside its parent's rectangle. The object's Transform
// position and rotation take no part in UI layout; its local scale does: it
// scales the rectangle, and everything under it, about the pivot, so scale
// tweens and punches work on UI as they do in the world.
//
// Layout, in canvas reference units (see Canvas): the anchors pick two points
// of the parent rectangle (0..1 on each axis); the rectangle's size is the
// distance between them plus sizeDelta; its pivot (0..1 inside itself) sits at
// anchoredPosition from the anchor reference point, which is the point the pivot
// would take between the two anchors. Point anchors (min == max) give a fixed
// size; spread anchors stretch with the parent.
//
// The parent rectangle is the nearest ancestor with a RectTransform, stopping at
// the nearest Canvas, whose rectangle is the whole window. A RectTransform on
// the Canvas object itself is that whole window. Without any Canvas above, the
// window stands in for the parent at a scale of one reference unit per pixel.
class RectTransform : public Component {
 public:
  ENG_TYPE(RectTransform)
  void VisitFields(FieldVisitor& v) override;

  // Rectangle in canvas reference units, origin at the canvas's lower left.
  [[nodiscard]] Rect LocalRect() const;
  // Rectangle in window pixels, origin at the lower left.
  [[nodiscard]] Rect ScreenRect() const;
  // The pivot point in window pixels.
  [[nodiscard]] glm::vec2 ScreenPosition() const;
  // Moves the object (through anchoredPosition) so its pivot lands on a window
  // pixel; for flying UI pictures from one screen point to another.
  void SetScreenPosition(glm::vec2 screen);

  [[nodiscard]] glm::vec2 GetAnchoredPosition() const { return anchoredPosition; }
  void SetAnchoredPosition(glm::vec2 p) { anchoredPosition = p; }
  // Own width and height in reference units, before any scale.
  [[nodiscard]] glm::vec2 Size() const;

  // The window-pixel rectangle a UI object covers: its RectTransform's, the
  // whole window for a canvas, and for an object with neither, its parent's
  // (it fills it, as a label dropped under a button would). None when nothing
  // above has a rectangle.
  [[nodiscard]] static std::optional<Rect> ScreenRectOf(const GameObject* go);

  // The canvas this object is laid out in (nearest at or above it), or none.
  [[nodiscard]] Canvas* GetCanvas() const;

  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};
  glm::vec2 pivot{0.5f, 0.5f};

 private:
  // Where a rectangle lives: its layout rect in its parent's layout space, and
  // the map from that space to canvas units (p -> offset + scale * p).
  struct Frame {
    Rect rect;
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
  };
  [[nodiscard]] Frame ComputeFrame() const;
  // The frame whose rect children are laid out in; for the object itself the
  // map includes its own scale about its pivot.
  [[nodiscard]] static Frame ChildSpace(const GameObject* go);
  [[nodiscard]] static Frame ParentSpace(const GameObject* go);
  [[nodiscard]] static Rect ToCanvas(const Frame& f);
};

}  // namespace eng
