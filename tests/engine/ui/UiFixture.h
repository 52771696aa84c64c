#pragma once
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace eng::test {

// An engine with a UI system and one canvas; widgets are placed by their
// lower-left corner and size in reference units, so a test reads like a layout.
class UiFixture : public ::testing::Test {
 public:
  static constexpr float kDt = 1.0f / 60;

  UiFixture() {
    Log::SetEcho(false);
    Log::Clear();
    canvas = MakeCanvas("UI");
  }

  GameObject* MakeCanvas(const char* name, int sortingOrder = 0) {
    GameObject* go = engine.CreateObject(name);
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return go;
  }

  // A rectangle anchored at the parent's lower left corner.
  GameObject* Place(GameObject* parent, const char* name, Rect r) {
    GameObject* go = engine.CreateObject(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = r.Min();
    rt->sizeDelta = r.Size();
    return go;
  }
  template <class W>
  W* Add(GameObject* parent, const char* name, Rect r) {
    return Place(parent, name, r)->AddComponent<W>();
  }

  void Down(glm::vec2 p) {
    engine.GetInput().QueuePointerDown(p);
    engine.Step(kDt);
  }
  void Move(glm::vec2 p) {
    engine.GetInput().QueuePointerMove(p);
    engine.Step(kDt);
  }
  void Up(glm::vec2 p) {
    engine.GetInput().QueuePointerUp(p);
    engine.Step(kDt);
  }
  void Tap(glm::vec2 p) {
    Down(p);
    Up(p);
  }

  Engine engine;
  UiSystem ui{engine};
  GameObject* canvas = nullptr;
};

}  // namespace eng::test
