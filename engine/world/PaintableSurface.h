#pragma once
#include <vector>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace eng {

// Marks the material slots of the MeshRenderer beside it that paint colours
// (a car body's paint, not its glass or lights). A PaintStamp calls Paint.
class PaintableSurface : public Component {
 public:
  ENG_TYPE(PaintableSurface)
  void VisitFields(FieldVisitor& v) override { v.Field("slots", slots); }

  // The listed slots' own material copies take color; the shared materials
  // and other renderers keep theirs. Slots that hold no material are skipped
  // (and reported, at the first paint).
  void Paint(glm::vec4 color);

  IntList slots;  // pooled: a car made in play copies it

 private:
  bool reported_ = false;
};

}  // namespace eng
