/*
 * Collects the window rectangles of what is visibly drawn under a HUD object, and works out how
 * far a world label must fade near them. An area is registered with the current UI system while
 * enabled; the rectangles and the margin are both in window pixels, so they can go straight into
 * Clearance.
 */
#include "engine/ui/HudArea.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {
// Below this a picture or label is not seen, so it hides nothing.
constexpr float kSeen = 0.02f;

// An inactive or dying object drops its whole subtree, while one that merely draws nothing still
// has its children visited.
void AppendShown(const GameObject* go, std::vector<Rect>& out) {
  if (!go->ActiveSelf() || go->DestroyPending()) return;
  const auto* image = go->GetComponent<Image>();
  const auto* text = go->GetComponent<Text>();
  // DrawColor includes the button tint, so an image tinted fully transparent does not count.
  const bool shows = (image && image->enabled() && image->DrawColor().a > kSeen) ||
                     (text && text->enabled() && !text->text.empty() && text->color.a > kSeen);
  if (shows)
    if (const auto r = RectTransform::ScreenRectOf(go); r && r->width > 0 && r->height > 0) out.push_back(*r);
  for (const GameObject* child : go->Children()) AppendShown(child, out);
}
}  // namespace

void HudArea::OnEnable() {
  if (UiSystem* ui = UiSystem::Current()) ui->AddHudArea(this);
}

void HudArea::OnDisable() {
  if (UiSystem* ui = UiSystem::Current()) ui->RemoveHudArea(this);
}

void HudArea::AppendRects(std::vector<Rect>& out) const { AppendShown(gameObject(), out); }

float HudArea::MarginPixels() const {
  const auto* rt = gameObject()->GetComponent<RectTransform>();
  const Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
  return std::max(0.0f, margin) * (canvas ? canvas->ScaleFactor() : 1.0f);
}

float HudArea::Clearance(const Rect& label, std::span<const Rect> hud, float margin) {
  float shown = 1;
  for (const Rect& r : hud) {
    // Only one difference can be positive, so this is the sideways gap, or 0 where the spans
    // overlap. With dx 6, dy 8 and margin 40 the gap is 10 and the label shows 0.25.
    const float dx = std::max({0.0f, r.x - (label.x + label.width), label.x - (r.x + r.width)});
    const float dy = std::max({0.0f, r.y - (label.y + label.height), label.y - (r.y + r.height)});
    const float gap = std::sqrt(dx * dx + dy * dy);
    // Touching edges count as meeting: the glyphs would sit on the HUD's rim.
    const float k = gap <= 0 ? 0.0f : margin > 0 ? std::min(1.0f, gap / margin) : 1.0f;
    shown = std::min(shown, k);
  }
  return shown;
}

}  // namespace eng
