#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace eng {

using RoutineId = uint64_t;

// What a suspended routine waits for; set by the awaitables below and read by
// the engine's routine pass.
struct RoutineWait {
  enum class Kind { None, Seconds, Frame } kind = Kind::None;
  double until = 0;    // game time at which a Seconds wait ends
  uint64_t frame = 0;  // frame in which a Frame wait was made
};

// A timed routine: a C++20 coroutine returning Routine, started with
// Component::StartRoutine. Write routines as member or free functions taking
// parameters by value (a capturing lambda called as a temporary dangles).
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    // Frames come from the block pool so steady-state routines do not hit the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  [[nodiscard]] Handle Release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  Handle h_;
};

// co_await WaitSeconds(s): resumes once s seconds of game time have passed
// (never while the time scale stays 0).
struct WaitSeconds {
  double seconds;
  explicit WaitSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// co_await NextFrame(): resumes in the routine pass of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace eng
