/*
 * Computes UI rectangles on demand by walking up the hierarchy: ParentSpace asks ChildSpace of the
 * parent, which asks ComputeFrame, which asks ParentSpace again, until a canvas or the root ends
 * the recursion. Each frame carries a rectangle in its parent's layout space and a map from there
 * to canvas units; the canvas scale factor then gives window pixels. Nothing is cached, so changes
 * to anchors, scales or the window show at the next call.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/data/FieldVisitor.h"
#include "engine/ui/Canvas.h"

namespace eng {

void RectTransform::VisitFields(FieldVisitor& v) {
  v.Field("anchorMin", anchorMin);
  v.Field("anchorMax", anchorMax);
  v.Field("anchoredPosition", anchoredPosition);
  v.Field("sizeDelta", sizeDelta);
  v.Field("pivot", pivot);
}

Canvas* RectTransform::GetCanvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

RectTransform::Frame RectTransform::ParentSpace(const GameObject* go) {
  if (const GameObject* parent = go->Parent()) return ChildSpace(parent);
  // No canvas anywhere above: the window, one unit per pixel.
  return {Rect{0, 0, go->GetEngine().GetInput().screenSize.x, go->GetEngine().GetInput().screenSize.y}};
}

RectTransform::Frame RectTransform::ChildSpace(const GameObject* go) {
  if (const Canvas* canvas = go->GetComponent<Canvas>()) {
    const glm::vec2 size = canvas->Size();
    return {Rect{0, 0, size.x, size.y}};
  }
  const RectTransform* rt = go->GetComponent<RectTransform>();
  if (!rt) return ParentSpace(go);  // a plain object in between passes its parent's space on
  // The rectangle stays unscaled, so children's anchors work in unscaled units and the scale
  // travels only in the map.
  Frame f = rt->ComputeFrame();
  const glm::vec2 s = glm::vec2(go->GetTransform().LocalScale());
  const glm::vec2 q = f.rect.Min() + f.rect.Size() * rt->pivot;
  // Scale about the pivot, then on through the parent's map.
  f.offset += f.scale * (q * (1.0f - s));
  // Comes after the offset, which needs the parent's scale alone. Under an identity map, a pivot
  // at 50 with s = 2 gives offset -50: the point 50 stays put and an edge at 0 moves to -50.
  f.scale *= s;
  return f;
}

RectTransform::Frame RectTransform::ComputeFrame() const {
  const GameObject* go = gameObject();
  if (const Canvas* canvas = go->GetComponent<Canvas>()) {
    const glm::vec2 size = canvas->Size();
    return {Rect{0, 0, size.x, size.y}};
  }
  Frame f = ParentSpace(go);
  const Rect p = f.rect;
  const glm::vec2 a0 = p.Min() + p.Size() * anchorMin;
  const glm::vec2 a1 = p.Min() + p.Size() * anchorMax;
  const glm::vec2 size = (a1 - a0) + sizeDelta;
  // For a parent 1000 wide with anchors 0 and 1, sizeDelta -40, pivot 0.5 and anchoredPosition 10,
  // the width is 960, the pivot lands at 510 and the left edge at 30.
  const glm::vec2 q = a0 + (a1 - a0) * pivot + anchoredPosition;
  const glm::vec2 lo = q - size * pivot;
  f.rect = Rect{lo.x, lo.y, size.x, size.y};
  return f;
}

Rect RectTransform::ToCanvas(const Frame& f) {
  const glm::vec2 a = f.offset + f.scale * f.rect.Min();
  const glm::vec2 b = f.offset + f.scale * f.rect.Max();
  // A mirroring scale swaps the corners; keep the rect the right way up.
  const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Goes through ChildSpace because that map includes the object's own scale, which ComputeFrame
// leaves out.
Rect RectTransform::LocalRect() const { return ToCanvas(ChildSpace(gameObject())); }

Rect RectTransform::ScreenRect() const {
  const Canvas* canvas = GetCanvas();
  const float k = canvas ? canvas->ScaleFactor() : 1.0f;
  const Rect r = LocalRect();
  return Rect{r.x * k, r.y * k, r.width * k, r.height * k};
}

glm::vec2 RectTransform::ScreenPosition() const {
  const Canvas* canvas = GetCanvas();
  const float k = canvas ? canvas->ScaleFactor() : 1.0f;
  // The object's own scale can be ignored here, since scaling about the pivot does not move the
  // pivot.
  const Frame f = ComputeFrame();
  const glm::vec2 q = f.rect.Min() + f.rect.Size() * pivot;
  return (f.offset + f.scale * q) * k;
}

void RectTransform::SetScreenPosition(glm::vec2 screen) {
  if (gameObject()->GetComponent<Canvas>()) return;  // the canvas is the window; it does not move
  const Canvas* canvas = GetCanvas();
  const float k = canvas ? canvas->ScaleFactor() : 1.0f;
  const Frame f = ParentSpace(gameObject());
  const glm::vec2 a0 = f.rect.Min() + f.rect.Size() * anchorMin;
  const glm::vec2 a1 = f.rect.Min() + f.rect.Size() * anchorMax;
  const glm::vec2 anchorRef = a0 + (a1 - a0) * pivot;
  // Undoes ScreenPosition step by step: pixels to canvas units here, then out of the parent's map,
  // then relative to the anchor reference point.
  const glm::vec2 target = screen / k;
  // A parent squashed to nothing on an axis cannot place us on it: keep that axis.
  for (int i = 0; i < 2; ++i)
    if (f.scale[i] != 0) anchoredPosition[i] = (target[i] - f.offset[i]) / f.scale[i] - anchorRef[i];
}

std::optional<Rect> RectTransform::ScreenRectOf(const GameObject* go) {
  for (const GameObject* g = go; g; g = g->Parent()) {
    if (const auto* rt = g->GetComponent<RectTransform>()) return rt->ScreenRect();
    if (const auto* canvas = g->GetComponent<Canvas>()) return canvas->ScreenRect();
  }
  // Unlike layout, which falls back to the window, a chain with neither component yields no
  // rectangle.
  return std::nullopt;
}

glm::vec2 RectTransform::Size() const { return ComputeFrame().rect.Size(); }

}  // namespace eng
