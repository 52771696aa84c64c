// Every new in a benchmark program comes through here, so the benchmarks can
// count what a frame or a step allocates.
#include "bench/AllocationCounter.h"

#include <cstdlib>
#include <new>

size_t gAllocations = 0;  // one thread: a plain counter will do

// Kept out of line: g++ 12 inlines them and then mistakes their malloc/free
// pairing for a new/free mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// Over-aligned types (the tween records are cache-line aligned) come here.
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
  ++gAllocations;
  const auto a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
