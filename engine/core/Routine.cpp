#include "engine/core/Routine.h"

#include <new>

#include "engine/core/BlockPool.h"
#include "engine/core/Engine.h"

namespace eng {
// Frames come from the block pool, with the scene's objects: a level that
// starts the same routines over reuses its frames, and the spares topped up
// after a load cover a routine first started mid-level.
void* Routine::promise_type::operator new(std::size_t size) { return BlockPool::Allocate(size); }

void Routine::promise_type::operator delete(void* p, std::size_t size) { BlockPool::Free(p, size); }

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
