/*
 * Exposes an image's settings to field visitors and keeps the fill amount usable however it was
 * written.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace eng {

void Image::VisitFields(FieldVisitor& v) {
  v.Field("color", color);
  v.Field("sprite", sprite);
  v.Field("fillAmount", fillAmount);
  v.Field("fillMethod", fillMethod);
  v.Field("raycastTarget", raycastTarget);
  v.Field("preserveAspect", preserveAspect);
  v.Field("cornerRadius", cornerRadius);
  v.Field("shadow", shadow);
  v.Field("shadowColor", shadowColor);
}

float Image::GetFillAmount() const {
  // The negated test also turns NaN into an empty fill.
  if (!(fillAmount > 0)) return 0;
  return std::min(fillAmount, 1.0f);
}

void Image::SetFillAmount(float amount) {
  // Stored first so the getter can clamp it: 1.5 ends as 1, and -2 or NaN as 0.
  fillAmount = amount;
  fillAmount = GetFillAmount();
}

}  // namespace eng
