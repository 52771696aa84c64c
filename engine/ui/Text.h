#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace eng {

// A text label; the renderer draws `text`. Under a Canvas it is UI text, laid
// out in its object's RectTransform (in reference units); anywhere else it is
// world text placed by its object's Transform. UI text takes no pointer presses
// unless raycastTarget is set (then, like an image, it passes them to the widget
// it belongs to, such as a button it labels).
class Text : public Component {
 public:
  enum class Alignment { Left, Center, Right };

  ENG_TYPE(Text)
  void VisitFields(FieldVisitor& v) override;

  std::string text;
  float fontSize = 36;
  glm::vec4 color{1, 1, 1, 1};
  Alignment alignment = Alignment::Center;
  bool raycastTarget = false;
  // UI text: a copy this far down and right (reference units) in shadowColor,
  // so labels read over a bright road or sky.
  float shadow = 0;
  glm::vec4 shadowColor{0, 0, 0, 0.45f};
  // World text: turned to the camera, or drawn in its object's x-y plane (a
  // label lying on the floor). Its size comes from fontSize either way.
  bool faceCamera = true;
  // A rim this thick (reference units for UI text, raster pixels of a 64-pixel
  // line for world text) in outlineColor all round the glyphs, so labels stay
  // legible over any colour; the shadow then falls from the rim. Label and rim
  // are one picture tinted by color, so a white label shows outlineColor as it
  // is and a coloured one a rim tinted alike (its alpha is not used).
  float outline = 0;
  glm::vec4 outlineColor{0.1f, 0.08f, 0.18f, 1};
};

template <>
struct EnumTraits<Text::Alignment> {
  static constexpr std::string_view names[] = {"Left", "Center", "Right"};
};

}  // namespace eng
