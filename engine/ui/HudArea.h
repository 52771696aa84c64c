#pragma once
#include <span>
#include <vector>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace eng {

// Marks a UI subtree (the gameplay HUD) that world labels keep clear of: every
// picture and label that shows under it is a rectangle a world label fades
// out near, and is gone over, so a gate's "+5" never reads on top of the money
// or the buttons. margin (reference units) is how far off a label starts to fade.
class HudArea : public Component {
 public:
  ENG_TYPE(HudArea)
  void VisitFields(FieldVisitor& v) override { v.Field("margin", margin); }
  void OnEnable() override;
  void OnDisable() override;

  // The window-pixel rectangles of the enabled, visible images and labels at
  // and under this object (active ones only), appended to out.
  void AppendRects(std::vector<Rect>& out) const;
  // margin in window pixels.
  [[nodiscard]] float MarginPixels() const;

  // How much of a world label shows, 0..1: none where it meets a rectangle,
  // rising to whole at margin pixels away from the nearest one.
  [[nodiscard]] static float Clearance(const Rect& label, std::span<const Rect> hud, float margin);

  float margin = 24;
};

}  // namespace eng
