/*
 * Builds a small UI from JSON, checks that the widgets' fields and references arrive, then presses
 * some of them by position. The registry of engine types is filled first, content turns the
 * document into root objects, and each root is finished before the first step. Presses are queued
 * at the centre of an object's rectangle, so the test runs from the JSON layout through to the
 * click and pointer-down handlers.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/EngineTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerEventArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace eng {
namespace {

// A designer's UI written as content, then pressed the way the scripted
// "press" command does: at the centre of the object's rectangle.
TEST(UiContent, WidgetsLoadFromContentAndTakePressesThere) {
  Log::SetEcho(false);
  Log::Clear();
  TypeRegistry registry;
  RegisterEngineTypes(registry);
  Content content(registry);
  Engine engine;
  UiSystem ui(engine);
  // References are written as paths from the root, such as "UI/Stick/Knob", and may name an object
  // that comes later in the document, as the stick does with its child. Start takes the lower half
  // of the canvas; Retry hangs from the top right corner with its centre at (980, 1820) units, so
  // the two do not overlap.
  const auto doc = nlohmann::json::parse(R"({"scene": "UiTest", "objects": [
    {"name": "UI", "components": [{"type": "Canvas", "sortingOrder": 2, "referenceResolution": [1080, 1920]}],
     "children": [
      {"name": "Start", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]},
        {"type": "PointerEventArea"}]},
      {"name": "Retry", "components": [
        {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
         "anchoredPosition": [-20, -20], "sizeDelta": [160, 160]},
        {"type": "Image", "sprite": "retry", "color": [1, 0.5, 0.5, 1], "fillMethod": "Radial360",
         "fillAmount": 0.25, "preserveAspect": true},
        {"type": "Button", "targetGraphic": "UI/Retry", "interactable": true}],
       "children": [{"name": "Label", "components": [
         {"type": "Text", "text": "Retry", "alignment": "Right", "raycastTarget": true}]}]},
      {"name": "Value", "components": [
        {"type": "RectTransform"}, {"type": "InputField", "contentType": "DecimalNumber", "text": "1.5",
         "textComponent": "UI/Value/Shown", "placeholder": null}],
       "children": [{"name": "Shown", "components": [{"type": "Text"}]}]},
      {"name": "Stick", "components": [
        {"type": "RectTransform"}, {"type": "Joystick", "handleRange": 120, "deadZone": 0.1,
         "handle": "UI/Stick/Knob"}],
       "children": [{"name": "Knob", "components": [{"type": "RectTransform"}]}]}]}]})");
  std::vector<GameObject*> roots;
  ASSERT_TRUE(content.BuildSceneJson(engine, doc, "UiTest.json", roots)) << Log::Formatted().back();
  for (GameObject* r : roots) engine.FinishBuild(r);
  engine.Step(1.0f / 60);

  auto* retry = engine.Find("UI/Retry")->GetComponent<Button>();
  auto* picture = engine.Find("UI/Retry")->GetComponent<Image>();
  // The path names only an object; the reference resolves to the Image component on it.
  EXPECT_EQ(retry->targetGraphic.get(), picture);
  EXPECT_EQ(picture->sprite, "retry");
  EXPECT_EQ(picture->fillMethod, Image::FillMethod::Radial360);
  EXPECT_FLOAT_EQ(picture->GetFillAmount(), 0.25f);
  EXPECT_TRUE(picture->preserveAspect);
  EXPECT_EQ(engine.Find("UI/Retry/Label")->GetComponent<Text>()->alignment, Text::Alignment::Right);
  auto* value = engine.Find("UI/Value")->GetComponent<InputField>();
  EXPECT_EQ(value->contentType, InputField::ContentType::DecimalNumber);
  // Shown has no text in the document: the 1.5 comes from the field's own text.
  EXPECT_EQ(value->textComponent->text, "1.5");
  auto* stick = engine.Find("UI/Stick")->GetComponent<Joystick>();
  EXPECT_EQ(stick->handle.get(), engine.Find("UI/Stick/Knob")->GetComponent<RectTransform>());
  EXPECT_FLOAT_EQ(stick->deadZone, 0.1f);

  int clicks = 0, starts = 0;
  Connection c = retry->onClick.Subscribe([&] { ++clicks; });
  Connection s =
      engine.Find("UI/Start")->GetComponent<PointerEventArea>()->onPointerDown.Subscribe([&] { ++starts; });
  for (const char* path : {"UI/Retry", "UI/Retry/Label", "UI/Start"}) {
    const std::optional<glm::vec2> at = UiSystem::ScreenCentreOf(engine.Find(path));
    ASSERT_TRUE(at.has_value()) << path;
    engine.GetInput().QueuePointerDown(*at);
    // Press and release each get their own step, so they are handled in separate frames.
    engine.Step(1.0f / 60);
    engine.GetInput().QueuePointerUp(*at);
    engine.Step(1.0f / 60);
  }
  // Retry is clicked twice, once through its label, a raycast target whose press goes up to the
  // button. Start counts the press going down, so its one tap gives one.
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace eng
