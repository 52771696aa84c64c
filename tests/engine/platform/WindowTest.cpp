/*
 * Feeds synthetic SDL events through a real window and checks what the engine makes of them:
 * pointer, touches, keys, pause notices, quit requests and typed text. The helpers put events on
 * SDL's queue, the window pumps them into the engine's input, and sampling then makes them visible
 * to the queries. Nothing pushed takes effect until that pump, so each test pushes first, runs a
 * frame and only then checks. Where no window can be opened, the tests are skipped.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace {

// Keeps every pause notice in order, so a repeated notice shows up as an extra entry and not just
// as the same state.
class PauseProbe : public eng::Component {
 public:
  ENG_TYPE(PauseProbe)
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
  std::vector<bool> calls;
};

// A real window (under xvfb in the test run) fed with synthetic SDL events,
// as the desktop would deliver them.
class WindowEvents : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!window.Open({}, error)) GTEST_SKIP() << "no window here: " << error;
    SDL_PumpEvents();
    // Opening a window queues events of its own, such as focus changes. They are dropped so that
    // they don't mix with the ones a test pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    probe = engine.CreateObject("Probe")->AddComponent<PauseProbe>();
    size = window.DrawableSize();
  }
  void Push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    // SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it. A
    // failed ASSERT here leaves this helper, not the calling test.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so motion and button events must fill in their own members.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    Push(e);
  }
  // Finger positions are fractions of the window from 0 to 1, measured from the top left, not
  // pixels.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }
  void WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    Push(e);
  }
  void Key(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    Push(e);
  }
  // One frame: the window's events into the input, then the input sampled.
  void Frame() {
    // Pumping has to come first: sampled the other way round, the events would show up one frame
    // late.
    window.PumpEvents(engine);
    engine.GetInput().Sample();
  }

  // Members are destroyed in reverse order, so the engine and its components go before the window
  // does.
  eng::Window window;
  eng::Engine engine;
  // Stays null when SetUp skips the test.
  PauseProbe* probe = nullptr;
  glm::vec2 size{0};
};

}  // namespace

TEST_F(WindowEvents, MouseFeedsThePointerWithTheOriginAtTheBottomLeft) {
  eng::Input& in = engine.GetInput();
  EXPECT_EQ(in.screenSize, glm::vec2(720, 1280));
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
  Frame();
  EXPECT_TRUE(in.GetMouseButtonDown());
  // SDL counts y downwards from the top, so it is flipped against the drawable height.
  EXPECT_EQ(in.MousePosition(), glm::vec2(100, size.y - 200));
  Mouse(SDL_MOUSEMOTION, 130, 180);
  Frame();
  EXPECT_TRUE(in.GetMouseButton());
  // The pointer moved 30 pixels right and 20 up, and the axes report a tenth of that.
  EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 3);
  EXPECT_FLOAT_EQ(in.GetAxis("Mouse Y"), 2);
  Mouse(SDL_MOUSEBUTTONUP, 130, 180);
  Frame();
  EXPECT_TRUE(in.GetMouseButtonUp());
  EXPECT_FALSE(in.GetMouseButton());
}

TEST_F(WindowEvents, WithMultiTouchOffOnlyTheFirstFingerCounts) {
  struct Case {
    bool multiTouch;
    glm::vec2 afterSecondFinger;  // pointer position once a second finger came down and moved
    bool heldAfterFirstLifts;
  };
  // On a 720 x 1280 window the first finger at 0.25, 0.25 lands on (180, 1280 - 320 = 960). With
  // multi-touch on, the pointer follows the second finger to 0.75, 0.75, which is (540, 320), and
  // the press lasts until both fingers are up.
  const Case cases[] = {{false, {180, 960}, false}, {true, {540, 320}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multiTouch ? "multi-touch on" : "multi-touch off");
    eng::Input& in = engine.GetInput();
    in.multiTouchEnabled = c.multiTouch;
    Finger(SDL_FINGERDOWN, 1, 0.25f, 0.25f);
    Frame();
    EXPECT_TRUE(in.GetMouseButtonDown());
    EXPECT_EQ(in.MousePosition(), glm::vec2(180, 960));
    Finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f);
    Finger(SDL_FINGERMOTION, 2, 0.75f, 0.75f);
    Frame();
    // A second finger continues the press already under way and does not start a new one.
    EXPECT_FALSE(in.GetMouseButtonDown());
    EXPECT_EQ(in.MousePosition(), c.afterSecondFinger);
    Finger(SDL_FINGERUP, 1, 0.25f, 0.25f);
    Frame();
    EXPECT_EQ(in.GetMouseButton(), c.heldAfterFirstLifts);
    Finger(SDL_FINGERUP, 2, 0.75f, 0.75f);
    Frame();
    EXPECT_FALSE(in.GetMouseButton());
  }
}

TEST_F(WindowEvents, LosingFocusOrBeingMinimisedPausesOnceAndComingBackResumes) {
  // The steps build on each other, since one window and one probe live through them all. The app
  // resumes only when it is neither minimised nor out of focus.
  const struct {
    Uint8 event;
    std::vector<bool> calls;  // all pause notices so far
  } steps[] = {
      {SDL_WINDOWEVENT_FOCUS_LOST, {true}},
      {SDL_WINDOWEVENT_MINIMIZED, {true}},     // already paused: no second notice
      {SDL_WINDOWEVENT_FOCUS_GAINED, {true}},  // still minimised
      {SDL_WINDOWEVENT_RESTORED, {true, false}},
      {SDL_WINDOWEVENT_MINIMIZED, {true, false, true}},
      {SDL_WINDOWEVENT_RESTORED, {true, false, true, false}},
  };
  for (const auto& s : steps) {
    WindowEvent(s.event);
    Frame();
    EXPECT_EQ(probe->calls, s.calls) << "after window event " << int(s.event);
  }
}

TEST_F(WindowEvents, APressHeldWhenFocusGoesIsReleased) {
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  Frame();
  WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  Frame();
  // No button-up event was pushed: the release comes from losing focus alone.
  EXPECT_TRUE(engine.GetInput().GetMouseButtonUp());
  EXPECT_FALSE(engine.GetInput().GetMouseButton());
}

TEST_F(WindowEvents, ArrowKeysAreHeldAndEscapeOrClosingQuits) {
  Key(SDL_KEYDOWN, SDLK_LEFT);
  Frame();
  EXPECT_TRUE(engine.GetInput().GetKey(eng::Input::Key::Left));
  EXPECT_FALSE(window.QuitRequested());
  Key(SDL_KEYUP, SDLK_LEFT);
  Key(SDL_KEYDOWN, SDLK_ESCAPE);
  Frame();
  EXPECT_FALSE(engine.GetInput().GetKey(eng::Input::Key::Left));
  EXPECT_TRUE(window.QuitRequested());

  // The second window opens while the first still holds SDL: a fresh video
  // init per window can lose the display under a loaded test server.
  eng::Window other;
  std::string error;
  ASSERT_TRUE(other.Open({}, error)) << error;
  window.Close();
  // SDL_QUIT belongs to no particular window, so the one still open must pick it up after the
  // first has closed.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  other.PumpEvents(engine);
  EXPECT_TRUE(other.QuitRequested());
}

TEST_F(WindowEvents, TheKeyboardTypesIntoTheFieldBeingEdited) {
  eng::UiSystem ui(engine);
  eng::GameObject* canvas = engine.CreateObject("UI");
  canvas->AddComponent<eng::Canvas>();
  eng::GameObject* box = engine.CreateObject("Field", canvas);
  box->AddComponent<eng::RectTransform>();  // centred, 100 x 100 reference units
  auto* field = box->AddComponent<eng::InputField>();
  field->contentType = eng::InputField::ContentType::IntegerNumber;
  std::vector<std::string> ended;
  auto sub = field->onEndEdit.Subscribe([&](std::string t) { ended.push_back(std::move(t)); });

  auto type = [&](const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event holds its text in a fixed-size array, so the copy is bounded and always
    // terminated.
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    Push(e);
  };
  type("5");  // nothing is being edited yet: typing goes nowhere
  Frame();
  EXPECT_EQ(field->GetText(), "");

  // (360, 640) is the middle of the 720 x 1280 window, where the centred field lies. Press and
  // release go through separate engine steps to form a click; Frame would only sample the input.
  Mouse(SDL_MOUSEBUTTONDOWN, 360, 640);
  window.PumpEvents(engine);
  engine.Step(1.0f / 60);
  Mouse(SDL_MOUSEBUTTONUP, 360, 640);
  window.PumpEvents(engine);
  engine.Step(1.0f / 60);
  ASSERT_TRUE(field->IsFocused());

  type("12");
  type("x");  // filtered out by the field
  type("3");
  // Text and key events share one pump, so their order must hold: "12" and "3" make "123", and the
  // backspace then leaves "12". Handled before the text, it would have nothing to delete.
  Key(SDL_KEYDOWN, SDLK_BACKSPACE);
  Frame();
  EXPECT_EQ(field->GetText(), "12");
  Key(SDL_KEYDOWN, SDLK_RETURN);
  Frame();
  EXPECT_FALSE(field->IsFocused());
  // Return ends the edit, and the callback gets the final text exactly once.
  EXPECT_EQ(ended, std::vector<std::string>{"12"});
}
