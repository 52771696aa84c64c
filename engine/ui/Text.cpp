/*
 * Hands the visitor each of a label's fields with its name, so a field added to Text needs a line
 * here too.
 */
#include "engine/ui/Text.h"

namespace eng {

void Text::VisitFields(FieldVisitor& v) {
  v.Field("text", text);
  v.Field("fontSize", fontSize);
  v.Field("color", color);
  v.Field("alignment", alignment);
  v.Field("raycastTarget", raycastTarget);
  v.Field("shadow", shadow);
  v.Field("shadowColor", shadowColor);
  v.Field("faceCamera", faceCamera);
  v.Field("outline", outline);
  v.Field("outlineColor", outlineColor);
}

}  // namespace eng
