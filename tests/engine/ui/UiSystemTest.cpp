#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventArea.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

// Counts the clicks of a button for as long as it lives.
struct ClickCounter {
  explicit ClickCounter(Button* b) : sub(b->onClick.Subscribe([this] { ++clicks; })) {}
  int clicks = 0;
  Connection sub;
};

class UiPress : public UiFixture {
 protected:
  UiPress() { engine.GetInput().screenSize = {1080, 1920}; }
};

// Two buttons overlapping on x 300..400; B is the later sibling, so drawn on top.
TEST_F(UiPress, TopmostTargetTakesThePress) {
  struct Case {
    const char* name;
    std::function<void(Button* a, Button* b, UiPress& t)> arrange;
    int clicksA, clicksB;
  };
  const Case cases[] = {
      {"the later sibling is on top", [](Button*, Button*, UiPress&) {}, 0, 1},
      {"an inactive one never blocks",
       [](Button*, Button* b, UiPress&) { b->gameObject()->SetActive(false); }, 1, 0},
      {"a disabled button component does not take presses",
       [](Button*, Button* b, UiPress&) { b->SetEnabled(false); }, 1, 0},
      {"a non-interactable one blocks but does not click",
       [](Button*, Button* b, UiPress&) { b->SetInteractable(false); }, 0, 0},
      {"a picture drawn over both swallows the press",
       [](Button*, Button*, UiPress& t) {
         (void)t.Add<Image>(t.canvas, "Cover", {250, 0, 300, 300});
       },
       0, 0},
      {"a picture that is no raycast target lets it through",
       [](Button*, Button*, UiPress& t) {
         t.Add<Image>(t.canvas, "Cover", {250, 0, 300, 300})->raycastTarget = false;
       },
       0, 1},
      {"a higher canvas wins over hierarchy order",
       [](Button* a, Button*, UiPress& t) { a->gameObject()->SetParent(t.MakeCanvas("Top", 5), false); }, 1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* root = Place(canvas, "Root", {0, 0, 1080, 1920});
    auto* a = Add<Button>(root, "A", {100, 100, 300, 100});
    auto* b = Add<Button>(root, "B", {300, 100, 300, 100});
    ClickCounter ca(a), cb(b);
    c.arrange(a, b, *this);
    Tap({350, 150});
    EXPECT_EQ(ca.clicks, c.clicksA);
    EXPECT_EQ(cb.clicks, c.clicksB);
    engine.Destroy(root);
    if (GameObject* top = engine.Find("Top")) engine.Destroy(top);
    if (GameObject* cover = engine.Find("UI/Cover")) engine.Destroy(cover);
    engine.Step(kDt);
  }
}

TEST_F(UiPress, AClickNeedsPressAndReleaseOverTheSameButton) {
  struct Case {
    const char* name;
    std::vector<glm::vec2> path;  // down at the first point, moves, up at the last
    int clicksA, clicksB;
  };
  const glm::vec2 onA{150, 150}, onB{450, 150}, off{800, 800};
  const Case cases[] = {
      {"down and up on A", {onA, onA}, 1, 0},
      {"released outside", {onA, off}, 0, 0},
      {"pressed outside, released on A", {off, onA}, 0, 0},
      {"pressed on A, released on B", {onA, onB}, 0, 0},
      {"dragged off and back", {onA, off, onA}, 1, 0},
  };
  auto* a = Add<Button>(canvas, "A", {100, 100, 200, 100});
  auto* b = Add<Button>(canvas, "B", {400, 100, 200, 100});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickCounter ca(a), cb(b);
    Down(c.path.front());
    for (size_t i = 1; i + 1 < c.path.size(); ++i) Move(c.path[i]);
    Up(c.path.back());
    EXPECT_EQ(ca.clicks, c.clicksA);
    EXPECT_EQ(cb.clicks, c.clicksB);
  }

  // A press and release sampled in one frame is a tap.
  ClickCounter ca(a);
  engine.GetInput().QueuePointerDown(onA);
  engine.GetInput().QueuePointerUp(onA);
  engine.Step(kDt);
  EXPECT_EQ(ca.clicks, 1);
  // Hidden while held: the release clicks nothing, even once it is back.
  Down(onA);
  a->gameObject()->SetActive(false);
  engine.Step(kDt);
  a->gameObject()->SetActive(true);
  Up(onA);
  EXPECT_EQ(ca.clicks, 1);
}

TEST_F(UiPress, PressesOnAChildReachTheButtonAndTheTintFollowsTheState) {
  auto* button = Add<Button>(canvas, "Button", {100, 100, 400, 200});
  auto* picture = button->gameObject()->AddComponent<Image>();
  button->targetGraphic = picture;
  GameObject* label = Place(button->gameObject(), "Label", {0, 0, 400, 200});
  label->AddComponent<Text>()->raycastTarget = true;
  ClickCounter count(button);

  Down({300, 200});
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(ui.Pressed(), button);
  EXPECT_EQ(picture->DrawColor(), button->pressedColor);
  Up({300, 200});
  EXPECT_EQ(count.clicks, 1);
  EXPECT_EQ(picture->DrawColor(), button->normalColor);

  // Game code writes the field directly; the tint catches up within the frame.
  button->interactable = false;
  engine.Step(kDt);
  EXPECT_EQ(picture->DrawColor(), button->disabledColor);
  button->Click();
  EXPECT_EQ(count.clicks, 1);
  button->interactable = true;
  button->gameObject()->SetActive(false);
  button->Click();
  EXPECT_EQ(count.clicks, 1);
}

TEST_F(UiPress, PointerEventAreaReportsThePressWhenItGoesDown) {
  auto* area = Add<PointerEventArea>(canvas, "Start", {0, 0, 1080, 1500});
  int downs = 0, ups = 0, clicks = 0;
  Connection d = area->onPointerDown.Subscribe([&] { ++downs; });
  Connection u = area->onPointerUp.Subscribe([&] { ++ups; });
  Connection c = area->onClick.Subscribe([&] { ++clicks; });

  Down({500, 500});
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 0);
  EXPECT_TRUE(ui.IsPointerOverUi());
  Move({500, 1700});
  EXPECT_FALSE(ui.IsPointerOverUi());
  Up({500, 1700});  // released off the area: the down stands, no click
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(clicks, 0);

  Down({500, 1700});  // outside
  Up({500, 1700});
  Tap({10, 10});
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(ups, 2);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPress, DrawOrderFollowsCanvasOrderThenHierarchy) {
  // UI (order 0): A, A/A1, B; Overlay (order 2): O; Back (order -1): K; a
  // canvas inside A draws as its own root; inactive and disabled parts drop out.
  GameObject* a = Place(canvas, "A", {0, 0, 10, 10});
  Place(a, "A1", {0, 0, 10, 10});
  Place(a, "Off", {0, 0, 10, 10})->SetActive(false);
  GameObject* inner = engine.CreateObject("Inner", a);
  inner->AddComponent<Canvas>()->sortingOrder = 1;
  Place(inner, "I1", {0, 0, 10, 10});
  Place(canvas, "B", {0, 0, 10, 10});
  Place(MakeCanvas("Overlay", 2), "O", {0, 0, 10, 10});
  Place(MakeCanvas("Back", -1), "K", {0, 0, 10, 10});
  GameObject* hidden = MakeCanvas("Hidden", 3);
  hidden->GetComponent<Canvas>()->SetEnabled(false);
  Place(hidden, "H", {0, 0, 10, 10});

  std::vector<std::string> names;
  for (GameObject* go : ui.DrawOrder()) names.push_back(go->Name());
  EXPECT_EQ(names,
            (std::vector<std::string>{"Back", "K", "UI", "A", "A1", "B", "Inner", "I1", "Overlay", "O"}));
}

TEST_F(UiPress, KeptDrawOrderFollowsEveryChangeOfTheTree) {
  // The order is kept between frames; each edit below must show in the next one.
  GameObject* a = Place(canvas, "A", {0, 0, 10, 10});
  GameObject* b = Place(canvas, "B", {0, 0, 10, 10});
  GameObject* over = MakeCanvas("Over", 2);
  auto names = [&] {
    std::string out;
    for (GameObject* go : ui.DrawOrder()) out += go->Name() + " ";
    return out;
  };
  EXPECT_EQ(names(), "UI A B Over ");
  over->GetComponent<Canvas>()->sortingOrder = -1;  // a plain field, no call
  EXPECT_EQ(names(), "Over UI A B ");
  a->SetActive(false);
  EXPECT_EQ(names(), "Over UI B ");
  a->SetActive(true);
  a->SetParent(b);
  EXPECT_EQ(names(), "Over UI B A ");
  over->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(names(), "UI B A ");
  engine.Destroy(b);
  EXPECT_EQ(names(), "UI ");
  Place(canvas, "C", {0, 0, 10, 10});
  EXPECT_EQ(names(), "UI C ");
}

// Canvases of one sorting order draw in hierarchy order, whichever was made or
// switched on first, also for canvases enabled before the system existed.
TEST_F(UiPress, CanvasesOfOneOrderDrawInHierarchyOrder) {
  GameObject* p = MakeCanvas("P");
  GameObject* holder = engine.CreateObject("Holder");
  GameObject* q = MakeCanvas("Q", 0);
  auto names = [](UiSystem& system) {
    std::string out;
    for (GameObject* go : system.DrawOrder()) out += go->Name() + " ";
    return out;
  };
  EXPECT_EQ(names(ui), "UI P Q ");
  p->SetParent(holder);  // the holder was made before Q
  EXPECT_EQ(names(ui), "UI P Q ");
  holder->SetParent(q);  // the holder is Q's now; P draws as its own root, after Q
  EXPECT_EQ(names(ui), "UI Q Holder P ");
  canvas->GetComponent<Canvas>()->SetEnabled(false);
  canvas->GetComponent<Canvas>()->SetEnabled(true);  // switched on last, still first in the walk
  EXPECT_EQ(names(ui), "UI Q Holder P ");
  engine.Destroy(q->GetComponent<Canvas>());  // gone at once; P still draws as its own root
  EXPECT_EQ(names(ui), "UI P ");
  UiSystem late(engine);  // finds the canvases already on
  EXPECT_EQ(names(late), "UI P ");
}

// Which widgets may take a press is kept with the draw order; a picture's
// raycast switch is a plain field and counts from the next press on.
TEST_F(UiPress, RaycastSwitchCountsAtOnceWithTheOrderKept) {
  auto* button = Add<Button>(canvas, "B", {100, 100, 300, 100});
  ClickCounter counter(button);
  auto* cover = Add<Image>(canvas, "Cover", {0, 0, 600, 600});
  Tap({200, 150});
  EXPECT_EQ(counter.clicks, 0);  // swallowed by the cover
  cover->raycastTarget = false;
  Tap({200, 150});
  EXPECT_EQ(counter.clicks, 1);
  cover->raycastTarget = true;
  Tap({200, 150});
  EXPECT_EQ(counter.clicks, 1);
  EXPECT_TRUE(ui.IsPointerOverUi());
}

}  // namespace
}  // namespace eng::test
