/*
 * Colours the object's own material instances slot by slot; a slot without one is passed over, and
 * only the first such miss in the component's life is logged.
 */
#include "engine/world/PaintableSurface.h"

#include "engine/core/Log.h"
#include "engine/world/MeshRenderer.h"

namespace eng {

void PaintableSurface::Paint(glm::vec4 color) {
  auto* renderer = gameObject()->GetComponent<MeshRenderer>();
  for (int s : slots) {
    // A negative slot must be refused before the cast, which would make it a huge index.
    Material* m = renderer && s >= 0 ? renderer->GetMaterialInstance(size_t(s)) : nullptr;
    if (m) {
      m->color = color;
    } else if (!reported_) {
      reported_ = true;  // painted every step of a pass: once is enough
      Log::Error("PaintableSurface on \"" + gameObject()->Path() + "\": slot " + std::to_string(s) +
                 (renderer ? " holds no material of the MeshRenderer" : ": the object has no MeshRenderer"));
    }
  }
}

}  // namespace eng
