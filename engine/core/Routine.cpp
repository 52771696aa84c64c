#include "engine/core/Routine.h"

#include <array>
#include <new>

#include "engine/core/Engine.h"

namespace eng {
namespace {
// Size-classed free lists for coroutine frames; blocks are never returned to
// the heap, so a level that starts the same routines over reuses its frames.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled
struct FreeBlock {
  FreeBlock* next;
};
std::array<FreeBlock*, kClasses>& FreeLists() {
  static std::array<FreeBlock*, kClasses> lists{};
  return lists;
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds keep every frame on the heap so use-after-free shows up.
constexpr bool kPool = false;
#else
constexpr bool kPool = true;
#endif

void* Routine::promise_type::operator new(std::size_t size) {
  if (!kPool) return ::operator new(size);
  const std::size_t cls = (size + kClass - 1) / kClass;
  if (cls == 0 || cls > kClasses) return ::operator new(size);
  auto& head = FreeLists()[cls - 1];
  if (head) {
    FreeBlock* b = head;
    head = b->next;
    return b;
  }
  return ::operator new(cls* kClass);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
  if (!kPool) {
    ::operator delete(p);
    return;
  }
  const std::size_t cls = (size + kClass - 1) / kClass;
  if (cls == 0 || cls > kClasses) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  b->next = FreeLists()[cls - 1];
  FreeLists()[cls - 1] = b;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  Engine* e = Engine::Current();
  auto& w = h.promise().wait;
  w.kind = RoutineWait::Kind::Seconds;
  w.until = (e ? e->GetTime().time : 0.0) + seconds;
  w.frame = e ? e->GetTime().frameCount : 0;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  Engine* e = Engine::Current();
  auto& w = h.promise().wait;
  w.kind = RoutineWait::Kind::Frame;
  w.frame = e ? e->GetTime().frameCount : 0;
}

}  // namespace eng
