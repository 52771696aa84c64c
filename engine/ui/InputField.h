#pragma once
#include <string>
#include <string_view>

#include "engine/core/GameEvent.h"
#include "engine/core/Object.h"
#include "engine/data/FieldVisitor.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace eng {

// A one-line text entry box. A press on it focuses it; the window's keyboard
// then delivers the whole edited text through SetTextFromUser, which keeps
// only what the content type allows:
//   IntegerNumber  digits, with one '-' allowed in front;
//   DecimalNumber  digits and one '.', with one '-' allowed in front.
// Editing ends with EndEdit (the keyboard's done key) or a press anywhere else,
// and raises onEndEdit with the text. textComponent shows the text, and the
// placeholder label is shown only while the text is empty.
class InputField : public Component, public PointerHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber };

  ENG_TYPE(InputField)
  void VisitFields(FieldVisitor& v) override;

  // Sets the text as given (no filtering: the game writes its own numbers,
  // such as "1e+06"); raises onValueChanged when it changed.
  void SetText(std::string value);
  // Text typed by the player: filtered by contentType, then as SetText.
  void SetTextFromUser(std::string value);
  // What SetTextFromUser keeps of a typed text.
  [[nodiscard]] static std::string Filter(std::string_view typed, ContentType type);
  [[nodiscard]] const std::string& GetText() const { return text; }

  void Focus();
  [[nodiscard]] bool IsFocused() const { return focused_; }
  // Ends editing (focused or not) and raises onEndEdit with the text.
  void EndEdit();

  void OnEnable() override;
  // Losing the object ends editing silently: its rows may be going away.
  void OnDisable() override;
  void LateUpdate() override;
  void OnPointerDown(glm::vec2 screen) override;
  void OnDeselect() override;

  std::string text;
  Ref<Text> placeholder;
  Ref<Text> textComponent;
  ContentType contentType = ContentType::Standard;
  GameEvent<std::string> onEndEdit;
  GameEvent<std::string> onValueChanged;

 private:
  // Shows the text (the field may have been written directly) and the placeholder.
  void Refresh();
  bool focused_ = false;
};

template <>
struct EnumTraits<InputField::ContentType> {
  static constexpr std::string_view names[] = {"Standard", "IntegerNumber", "DecimalNumber"};
};

}  // namespace eng
