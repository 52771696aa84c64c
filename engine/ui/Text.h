#pragma once
#include <string>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace eng {

// A text label (on screen or in the world); the renderer draws `text`.
class Text : public Component {
 public:
  ENG_TYPE(Text)
  void VisitFields(FieldVisitor& v) override {
    v.Field("text", text);
    v.Field("fontSize", fontSize);
    v.Field("color", color);
  }
  std::string text;
  float fontSize = 36;
  glm::vec4 color{1, 1, 1, 1};
};

}  // namespace eng
