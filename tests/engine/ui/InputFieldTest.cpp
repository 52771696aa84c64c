/*
 * Checks what an input field keeps of typed text, and when it reports a change or the end of an
 * edit. The filter is tried alone as a static function. The press tests share a fixture that
 * builds one whole-number field with a placeholder and a text, and records both events in vectors.
 * Taps go through queued pointer input and engine steps, so it is the UI system that moves the
 * focus.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

using Type = InputField::ContentType;

TEST(UiInputField, TypedTextKeepsOnlyWhatTheContentTypeAllows) {
  struct Case {
    Type type;
    const char* typed;
    const char* kept;
  };
  // A character is dropped for where it stands as well as for what it is. In "1.2.3" the second
  // point goes, leaving 1.23; in ".-5" the minus follows a kept character and goes too.
  const Case cases[] = {
      {Type::IntegerNumber, "123", "123"},    {Type::IntegerNumber, "-42", "-42"},
      {Type::IntegerNumber, "4-2", "42"},     {Type::IntegerNumber, "--5", "-5"},
      {Type::IntegerNumber, "1.5", "15"},     {Type::IntegerNumber, "12a 3", "123"},
      {Type::IntegerNumber, "-", "-"},        {Type::IntegerNumber, "", ""},
      {Type::DecimalNumber, "3.14", "3.14"},  {Type::DecimalNumber, "-0.5", "-0.5"},
      {Type::DecimalNumber, "1.2.3", "1.23"}, {Type::DecimalNumber, "1,5", "15"},
      {Type::DecimalNumber, "-.5", "-.5"},    {Type::DecimalNumber, ".-5", ".5"},
      {Type::DecimalNumber, "1e5", "15"},     {Type::Standard, "Nitro 1.2-x", "Nitro 1.2-x"},
  };
  for (const Case& c : cases) EXPECT_EQ(InputField::Filter(c.typed, c.type), c.kept) << c.typed;
}

class UiInputFieldPress : public UiFixture {
 protected:
  UiInputFieldPress() {
    // One unit is one pixel at this size, so the field covers x 100..700 and y 100..200 and taps
    // can use the layout's numbers.
    engine.GetInput().screenSize = {1080, 1920};
    field = Add<InputField>(canvas, "Field", {100, 100, 600, 100});
    // The editor's row layout: the field's child 0 -> child 0 is the placeholder.
    GameObject* area = Place(field->gameObject(), "Text Area", {0, 0, 600, 100});
    field->placeholder = engine.CreateObject("Placeholder", area)->AddComponent<Text>();
    field->textComponent = engine.CreateObject("Text", area)->AddComponent<Text>();
    field->contentType = Type::IntegerNumber;
    changed = field->onValueChanged.Subscribe([this](std::string s) { changes.push_back(std::move(s)); });
    ended = field->onEndEdit.Subscribe([this](std::string s) { ends.push_back(std::move(s)); });
    engine.Step(kDt);
  }
  InputField* field = nullptr;
  std::vector<std::string> changes, ends;
  Connection changed, ended;
};

TEST_F(UiInputFieldPress, ShowsTheTextOrThePlaceholderAndReportsRealChanges) {
  EXPECT_TRUE(field->placeholder->enabled());
  field->SetTextFromUser("12a");
  field->SetTextFromUser("12b");  // filters to the same text: no change
  EXPECT_EQ(field->text, "12");
  EXPECT_EQ(field->textComponent->text, "12");
  EXPECT_FALSE(field->placeholder->enabled());
  EXPECT_EQ(changes, (std::vector<std::string>{"12"}));
  // The game sets its own numbers unfiltered, and may write the field directly.
  field->SetText("1e+06");
  EXPECT_EQ(field->textComponent->text, "1e+06");
  field->text.clear();
  // A direct write to the field makes no call, so the shown text and the placeholder catch up in
  // the next step.
  engine.Step(kDt);
  EXPECT_EQ(field->textComponent->text, "");
  EXPECT_TRUE(field->placeholder->enabled());
}

TEST_F(UiInputFieldPress, APressFocusesAndAPressElsewhereEndsTheEdit) {
  auto* save = Add<Button>(canvas, "Save", {100, 400, 300, 100});
  Tap({300, 150});
  EXPECT_TRUE(field->IsFocused());
  EXPECT_EQ(ui.Selected(), field);
  field->SetTextFromUser("-7");
  Tap({300, 150});  // the same field again: still editing
  EXPECT_TRUE(field->IsFocused());
  EXPECT_TRUE(ends.empty());

  Tap({200, 450});
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"-7"}));
  EXPECT_EQ(ui.Selected(), save);

  // A press on nothing ends it too; the keyboard's done key ends it at once.
  Tap({300, 150});
  Tap({900, 1800});
  Tap({300, 150});
  // The press before it opens a new edit, so there is one to end. No step follows: the end is
  // reported within the call.
  field->EndEdit();
  EXPECT_FALSE(field->IsFocused());
  // Nothing was typed in the later two edits, yet each still reports the text it ended with.
  EXPECT_EQ(ends, (std::vector<std::string>{"-7", "-7", "-7"}));
}

}  // namespace
}  // namespace eng::test
