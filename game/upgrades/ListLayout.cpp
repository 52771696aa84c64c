/*
 * Recomputes anchors, size and position of the child rectangles in LateUpdate, from nothing but
 * child order and the layout fields.
 */
#include "game/upgrades/ListLayout.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace game {

void ListLayout::VisitFields(eng::FieldVisitor& v) {
  v.Field("cellSize", cellSize);
  v.Field("spacing", spacing);
  v.Field("columns", columns);
  v.Field("paddingTop", paddingTop);
}

void ListLayout::LateUpdate() { Arrange(); }

void ListLayout::Arrange() {
  const int cols = std::max(1, columns);
  int index = 0;
  for (eng::GameObject* child : gameObject()->Children()) {
    // Skipped children take no index, so they leave no gap.
    if (child->DestroyPending() || !child->ActiveSelf()) continue;
    auto* rect = child->GetComponent<eng::RectTransform>();
    if (!rect) continue;
    const int row = index / cols, col = index % cols;
    ++index;
    rect->anchorMin = rect->anchorMax = {0.5f, 1.0f};
    rect->pivot = {0.5f, 1.0f};
    rect->sizeDelta = cellSize;
    // With 2 columns, cells 600x100 and spacing 20x16, the columns sit at x -310 and 310, and the
    // second row 116 below the first.
    rect->SetAnchoredPosition({(float(col) - float(cols - 1) / 2) * (cellSize.x + spacing.x),
                               -paddingTop - float(row) * (cellSize.y + spacing.y)});
  }
}

}  // namespace game
