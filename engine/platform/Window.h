#pragma once
#include <glm/glm.hpp>
#include <string>

struct SDL_Window;

namespace eng {

class Engine;

// The game's window with its OpenGL context (3.3 core, or OpenGL ES 3.0 where
// that is all there is), and the bridge from SDL's events to the engine:
// pointer, touch, keys, quit, focus and minimise.
class Window {
 public:
  struct Options {
    int width = 720;
    int height = 1280;
    std::string title = "Car Runner";
    bool vsync = true;
    bool gles = false;  // ask for OpenGL ES 3.0 first (what phones have), e.g. to try it on a desktop
  };

  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opens the window and makes its GL context current. False with error set
  // to one line a player can act on (no display, no usable OpenGL).
  bool Open(const Options& options, std::string& error);
  void Close();

  // Feeds this frame's events to the engine's input (window pixels, origin
  // bottom left), keeps its screen size equal to the drawable size, and raises
  // the application pause notice when focus or visibility changes.
  void PumpEvents(Engine& engine);
  void Swap();

  // Window closed or Escape pressed.
  [[nodiscard]] bool QuitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }
  [[nodiscard]] bool Paused() const { return paused_; }
  [[nodiscard]] bool Minimized() const { return minimized_; }
  [[nodiscard]] glm::ivec2 DrawableSize() const;
  [[nodiscard]] bool IsGles() const { return gles_; }
  [[nodiscard]] bool VsyncOn() const { return vsync_; }
  // Of the display the window is on; 0 when unknown.
  [[nodiscard]] int RefreshRate() const;

 private:
  void SetPaused(Engine& engine);
  [[nodiscard]] glm::vec2 FromWindow(int x, int y) const;
  [[nodiscard]] glm::vec2 FromTouch(float x, float y) const;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool sdlStarted_ = false;
  bool gles_ = false;
  bool vsync_ = false;
  bool quit_ = false;
  bool focused_ = true;
  bool minimized_ = false;
  bool paused_ = false;
  bool mouseDown_ = false;
  int fingersDown_ = 0;
  long long firstFinger_ = -1;  // the finger that owns the pointer while multi-touch is off
};

}  // namespace eng
