#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"

namespace eng {

// A UI picture filling its RectTransform. `sprite` names the picture (the
// renderer resolves names; an empty or unknown one draws a plain rectangle
// in `color`). A fill method other than None shows only fillAmount of it:
// Horizontal from the left, Vertical from the bottom, Radial360 clockwise from
// the top. With raycastTarget set it takes pointer presses for the widget on
// it or above it, and blocks whatever is drawn beneath. A plain (sprite-less,
// unfilled or bar-filled) image with a cornerRadius draws as a rounded
// rectangle; a shadow draws a copy that far below it in shadowColor, the chunky
// lip of a phone game's button. Both are in canvas reference units.
class Image : public Component {
 public:
  enum class FillMethod { None, Horizontal, Vertical, Radial360 };

  ENG_TYPE(Image)
  void VisitFields(FieldVisitor& v) override;

  // Always within 0..1, whatever was written into the field.
  [[nodiscard]] float GetFillAmount() const;
  void SetFillAmount(float amount);
  [[nodiscard]] glm::vec4 GetColor() const { return color; }
  void SetColor(glm::vec4 c) { color = c; }
  [[nodiscard]] const std::string& GetSprite() const { return sprite; }
  void SetSprite(std::string name) { sprite = std::move(name); }
  // What the renderer paints: color times the tint a button lays over it.
  [[nodiscard]] glm::vec4 DrawColor() const { return color * tint; }

  glm::vec4 color{1, 1, 1, 1};
  std::string sprite;
  float fillAmount = 1;
  FillMethod fillMethod = FillMethod::None;
  bool raycastTarget = true;
  bool preserveAspect = false;
  float cornerRadius = 0;
  float shadow = 0;
  glm::vec4 shadowColor{0, 0, 0, 0.35f};
  // Not a designer field: set by a Button that uses this image as its graphic.
  glm::vec4 tint{1, 1, 1, 1};
};

template <>
struct EnumTraits<Image::FillMethod> {
  static constexpr std::string_view names[] = {"None", "Horizontal", "Vertical", "Radial360"};
};

}  // namespace eng
