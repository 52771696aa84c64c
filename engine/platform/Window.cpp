/*
 * Opens an SDL window with an OpenGL context and turns SDL's event queue into engine input. Open
 * checks for a display, tries one GL profile and then the other, and leaves cleanup on failure to
 * Close, which undoes however much was done. PumpEvents then drains the queue: positions are
 * converted to drawable pixels with the origin at the bottom left, mouse and fingers are merged
 * into one pointer, and typed text goes to the edited field. Focus and visibility events set flags
 * from which SetPaused works out whether the engine is paused.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/core/Engine.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds only: what the system libraries keep for the whole run is
// not ours to free. D-Bus (opened by SDL) holds its connection buffers to the end.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace eng {

namespace {

// Sanitizer builds only: once SDL unloads the GL driver, the leak check can no
// longer see the driver's own globals and reports what they held as leaked.
// Keeping the driver mapped until exit leaves the check about our code.
void PinGraphicsDriver() {
#if defined(__SANITIZE_ADDRESS__)
  // RTLD_NOLOAD makes dlopen touch only libraries that are already mapped, and RTLD_NODELETE marks
  // them to stay mapped after SDL closes its own handle.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) -> int {
        const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        for (std::string_view driver : {"_dri.so", "libGLX_mesa", "libEGL_mesa", "libgallium"})
          if (name.find(driver) != std::string_view::npos)
            dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        // Zero keeps the walk going; any other value would stop it at this library.
        return 0;
      },
      nullptr);
#endif
}

// Makes a window and context for one profile: ES 3.0 or 3.3 core. It returns true with both set;
// on failure window is null again, so the caller can try the other profile with the same
// variables.
bool TryContext(SDL_Window*& window, SDL_GLContext& context, const Window::Options& o, bool gles) {
  // Attributes are global to SDL and are read when the window and context are created, so they are
  // cleared of an earlier try and set before either call.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                            o.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return false;
  context = SDL_GL_CreateContext(window);
  if (context) return true;
  // This window was created for the profile that just failed, so the next try needs a new one.
  SDL_DestroyWindow(window);
  window = nullptr;
  return false;
}

std::optional<Input::Key> ArrowKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_LEFT:
      return Input::Key::Left;
    case SDLK_RIGHT:
      return Input::Key::Right;
    case SDLK_UP:
      return Input::Key::Up;
    case SDLK_DOWN:
      return Input::Key::Down;
    default:
      return std::nullopt;
  }
}

// The input field being edited, if any: the keyboard types into it.
InputField* EditedField() {
  // dynamic_cast gives null both when nothing is selected and when the selection is not an
  // InputField.
  UiSystem* ui = UiSystem::Current();
  auto* field = ui ? dynamic_cast<InputField*>(ui->Selected()) : nullptr;
  return field && field->IsFocused() && field->IsActiveAndEnabled() ? field : nullptr;
}

// For "aé" (bytes 61 C3 A9) the loop drops A9, since A9 & C0 is 80, and the last step drops the
// lead byte C3, leaving "a". An empty string stays empty.
void EraseLastCharacter(std::string& s) {
  // Back over UTF-8 continuation bytes so a whole character goes.
  while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
  if (!s.empty()) s.pop_back();
}

}  // namespace

Window::~Window() { Close(); }

bool Window::Open(const Options& options, std::string& error) {
  Close();  // a second Open starts over
  // A driver named in the environment skips both display checks below, so "dummy" or "offscreen"
  // is accepted when asked for and refused when SDL merely fell back to it.
  const char* driverWanted = std::getenv("SDL_VIDEODRIVER");
  const bool driverChosen = driverWanted && *driverWanted;
#if defined(__linux__) && !defined(__ANDROID__)
  // Asking SDL would fall through to its invisible off-screen driver (and let
  // the Wayland library print its own complaint): look for a desktop first.
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!driverChosen && !(x11 && *x11) && !(wayland && *wayland)) {
    error =
        "there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
        "run with --headless to play without a window";
    return false;
  }
#endif
  // Touch is read as touch: no mouse events made up from fingers, nor the reverse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("there is no display to open a window on (") + SDL_GetError() +
            "); run with --headless to play without a window";
    return false;
  }
  // Set before any later failure, because Close shuts SDL's subsystems down only when this is
  // true.
  sdlStarted_ = true;
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!driverChosen && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
    error = "there is no display to open a window on (only SDL's \"" + driver +
            "\" video driver works here); run with --headless to play without a window";
    Close();
    return false;
  }
  SDL_GLContext context = nullptr;
  gles_ = options.gles;
  // options.gles decides only which profile goes first; gles_ ends up naming the one that worked.
  if (!TryContext(window_, context, options, gles_)) {
    // Copied now because the second try can overwrite SDL's error text, and the message reports
    // both.
    const std::string firstError = SDL_GetError();
    gles_ = !gles_;
    if (!TryContext(window_, context, options, gles_)) {
      error = "cannot create an OpenGL 3.3 or OpenGL ES 3.0 window (" + firstError + "; " + SDL_GetError() +
              "); run with --headless to play without a window";
      Close();
      return false;
    }
  }
  context_ = context;
  PinGraphicsDriver();
  // True only if vsync was asked for and the driver accepted it. The swap interval belongs to the
  // current context, so this has to follow its creation.
  vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  quit_ = false;
  return true;
}

// Teardown runs in reverse order of creation: context, window, then subsystems. Each handle is
// cleared as it goes, so the destructor can run after an explicit Close, and Open can call this on
// a window that was never opened.
void Window::Close() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // The last one out lets SDL release what it shares (its D-Bus connection).
  if (sdlStarted_ && SDL_WasInit(0) == 0) SDL_Quit();
  sdlStarted_ = false;
}

glm::ivec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

int Window::RefreshRate() const {
  SDL_DisplayMode mode;
  if (!window_ || SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
  return mode.refresh_rate;
}

// Mouse positions come in window units from the top left, which on a high-DPI display are coarser
// than pixels. With a 720x1280 window and a 1440x2560 drawable the scale is 2, so (100, 200)
// becomes (200, 2560 - 400) = (200, 2160). The max keeps a zero window size from dividing by zero.
glm::vec2 Window::FromWindow(int x, int y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const glm::vec2 d = DrawableSize();
  const glm::vec2 scale = d / glm::max(glm::vec2(ww, wh), glm::vec2(1));
  return {float(x) * scale.x, d.y - float(y) * scale.y};
}

// SDL gives touch positions as fractions of the window from the top left: (0.25, 0.25) on a
// 1440x2560 drawable becomes (360, 1920).
glm::vec2 Window::FromTouch(float x, float y) const {
  const glm::vec2 d = DrawableSize();
  return {x * d.x, (1 - y) * d.y};
}

// Derives the state from both flags and returns if it is unchanged, so the engine hears of each
// change once, however many events led to it.
void Window::SetPaused(Engine& engine) {
  const bool paused = !focused_ || minimized_;
  if (paused == paused_) return;
  paused_ = paused;
  if (paused) {
    // The release would go to another window: end the drag here.
    Input& in = engine.GetInput();
    // One release covers the mouse and all fingers, since they share one pointer. It is queued
    // before the pause notice goes out.
    if (mouseDown_ || fingersDown_ > 0) in.QueuePointerUp(in.MousePosition());
    mouseDown_ = false;
    fingersDown_ = 0;
    firstFinger_ = -1;
  }
  engine.SendApplicationPause(paused);
}

void Window::PumpEvents(Engine& engine) {
  Input& in = engine.GetInput();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE && e.type == SDL_KEYDOWN) quit_ = true;
        if (auto k = ArrowKey(e.key.keysym.sym)) in.SetKey(*k, e.type == SDL_KEYDOWN);
        if (InputField* field = EditedField(); field && e.type == SDL_KEYDOWN) {
          if (e.key.keysym.sym == SDLK_BACKSPACE) {
            std::string t = field->GetText();
            EraseLastCharacter(t);
            field->SetTextFromUser(std::move(t));
          } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
            field->EndEdit();
          }
        }
        break;
      case SDL_TEXTINPUT:
        if (InputField* field = EditedField()) field->SetTextFromUser(field->GetText() + e.text.text);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        // A press while a finger is down queues nothing, as the pointer is already down;
        // mouseDown_ is still recorded so that lifting the finger does not end the press.
        if (fingersDown_ == 0) in.QueuePointerDown(FromWindow(e.button.x, e.button.y));
        mouseDown_ = true;
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        if (fingersDown_ == 0) in.QueuePointerUp(FromWindow(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || fingersDown_ > 0) break;
        in.QueuePointerMove(FromWindow(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEWHEEL:
        // One notch is a tenth, as camera zoom rates are tuned for.
        in.QueueScroll(e.wheel.preciseY * 0.1f);
        break;
      case SDL_FINGERDOWN: {
        const glm::vec2 pos = FromTouch(e.tfinger.x, e.tfinger.y);
        // With multi-touch off, further fingers are ignored until the first one lifts and
        // firstFinger_ returns to -1.
        if (!in.multiTouchEnabled) {
          if (firstFinger_ >= 0) break;  // only the first finger is tracked
          firstFinger_ = e.tfinger.fingerId;
        }
        // Only the first contact presses the pointer; a later finger, or one landing while the
        // mouse is held, just moves it.
        if (++fingersDown_ == 1 && !mouseDown_)
          in.QueuePointerDown(pos);
        else
          in.QueuePointerMove(pos);
        break;
      }
      case SDL_FINGERMOTION:
        if (!in.multiTouchEnabled && e.tfinger.fingerId != firstFinger_) break;
        if (fingersDown_ > 0) in.QueuePointerMove(FromTouch(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        if (!in.multiTouchEnabled) {
          if (e.tfinger.fingerId != firstFinger_) break;
          firstFinger_ = -1;
        }
        // The pointer goes up only when the last contact ends, so a finger lifting while the mouse
        // is held leaves the release to the mouse button.
        if (fingersDown_ > 0 && --fingersDown_ == 0 && !mouseDown_)
          in.QueuePointerUp(FromTouch(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        minimized_ = true;
        SetPaused(engine);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        minimized_ = false;
        SetPaused(engine);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            minimized_ = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED:
            minimized_ = false;
            break;
          default:
            break;
        }
        // Runs after every window event; those that leave the flags alone end at SetPaused's
        // comparison.
        SetPaused(engine);
        break;
      default:
        break;
    }
  }
  const glm::ivec2 d = DrawableSize();
  // A zero drawable size is skipped, so the input keeps the last usable screen size.
  if (d.x > 0 && d.y > 0) in.screenSize = glm::vec2(d);
  // Phones show their keyboard only while a field is being edited.
  const bool editing = EditedField() != nullptr;
  if (editing != bool(SDL_IsTextInputActive())) editing ? SDL_StartTextInput() : SDL_StopTextInput();
}

void Window::Swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace eng
