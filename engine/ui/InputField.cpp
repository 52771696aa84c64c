/*
 * Holds the edited text and pushes it to the label and placeholder. Player input passes through
 * Filter into SetText, while LateUpdate repeats the refresh to catch direct writes to the field,
 * which raise no event.
 */
#include "engine/ui/InputField.h"

namespace eng {

void InputField::VisitFields(FieldVisitor& v) {
  v.Field("text", text);
  v.Field("placeholder", placeholder);
  v.Field("textComponent", textComponent);
  v.Field("contentType", contentType);
}

std::string InputField::Filter(std::string_view typed, ContentType type) {
  if (type == ContentType::Standard) return std::string(typed);
  std::string out;
  out.reserve(typed.size());
  bool point = false;
  for (char c : typed) {
    if (c >= '0' && c <= '9') {
      out += c;
    } else if (c == '-' && out.empty()) {
      out += c;
    } else if (c == '.' && type == ContentType::DecimalNumber && !point) {
      point = true;
      out += c;
    }
  }
  return out;
}

void InputField::SetText(std::string value) {
  if (value == text) return;
  text = std::move(value);
  Refresh();
  // Raised last, so handlers find the label already up to date.
  onValueChanged.Raise(text);
}

void InputField::SetTextFromUser(std::string value) { SetText(Filter(value, contentType)); }

void InputField::Focus() { focused_ = IsActiveAndEnabled(); }

void InputField::EndEdit() {
  // Cleared before the event, so a handler may focus the field again, and a later deselect does
  // not end the edit twice.
  focused_ = false;
  onEndEdit.Raise(text);
}

void InputField::Refresh() {
  if (Text* shown = textComponent.get(); shown && shown->text != text) shown->text = text;
  if (Text* hint = placeholder.get(); hint && hint->enabled() != text.empty()) hint->SetEnabled(text.empty());
}

void InputField::OnEnable() { Refresh(); }
void InputField::OnDisable() { focused_ = false; }
void InputField::LateUpdate() { Refresh(); }
void InputField::OnPointerDown(glm::vec2) { Focus(); }

void InputField::OnDeselect() {
  if (focused_) EndEdit();
}

}  // namespace eng
