// Every new in a benchmark program comes through here, so the benchmarks can
// count what a frame or a step allocates.
#include "bench/AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

size_t gAllocations = 0;  // one thread: a plain counter will do
bool gTraceAllocations = false;

namespace {
// The stacks of the allocations since the last print, in a fixed buffer (the
// frame that loads makes thousands: only the first few are kept).
constexpr int kTracedStacks = 64, kStackDepth = 24;
struct Stack {
  void* frames[kStackDepth];
  int depth;
};
Stack gStacks[kTracedStacks];
int gTraced = 0;

void TraceAllocation() {
  static bool inside = false;  // backtrace() may allocate on its first call
  if (!gTraceAllocations || inside || gTraced == kTracedStacks) return;
  inside = true;
  Stack& s = gStacks[gTraced++];
  s.depth = backtrace(s.frames, kStackDepth);
  inside = false;
}
}  // namespace

void PrintTracedAllocations() {
  for (int i = 0; i < gTraced; ++i) {
    static const char kStart[] = "allocation:\n";
    (void)!write(2, kStart, sizeof kStart - 1);
    backtrace_symbols_fd(gStacks[i].frames, gStacks[i].depth, 2);
  }
  gTraced = 0;
}
void DropTracedAllocations() { gTraced = 0; }

// Kept out of line: g++ 12 inlines them and then mistakes their malloc/free
// pairing for a new/free mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++gAllocations;
  TraceAllocation();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// Over-aligned types (the tween records are cache-line aligned) come here.
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
  ++gAllocations;
  TraceAllocation();
  const auto a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
