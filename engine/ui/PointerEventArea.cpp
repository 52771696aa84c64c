/*
 * Forwards each pointer callback as an event without arguments, dropping the screen position.
 */
#include "engine/ui/PointerEventArea.h"

namespace eng {

void PointerEventArea::OnPointerDown(glm::vec2) { onPointerDown.Raise(); }
void PointerEventArea::OnPointerUp(glm::vec2) { onPointerUp.Raise(); }
void PointerEventArea::OnPointerClick() { onClick.Raise(); }

}  // namespace eng
