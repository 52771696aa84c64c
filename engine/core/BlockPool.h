#pragma once
#include <cstddef>
#include <new>

namespace eng {

// Size-classed free lists for the small blocks a scene is made of (objects,
// components, their life records and child and component lists). Blocks are
// carved from slabs and never go back to the heap, so a level built again, or
// objects made after a load, reuse what earlier ones left. One thread, like the
// engine. Sanitizer builds pass every block to the heap so misuse shows up.
class BlockPool {
 public:
  static constexpr std::size_t kGrain = 16;
  static constexpr std::size_t kLargest = 4096;  // larger blocks come from the heap

  [[nodiscard]] static void* Allocate(std::size_t size);
  static void Free(void* p, std::size_t size) noexcept;
  // Tops up every class in use to a spare share of its peak, so the frames
  // after a load can make objects without reaching the heap.
  static void KeepSpare();
  // Blocks of size's class ready to hand out (for tests and benches).
  [[nodiscard]] static std::size_t FreeBlocks(std::size_t size);
};

// A standard allocator over BlockPool, for the engine's per-object lists.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  [[nodiscard]] T* allocate(std::size_t n) {
    if constexpr (alignof(T) > alignof(std::max_align_t))
      return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
    else
      return static_cast<T*>(BlockPool::Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if constexpr (alignof(T) > alignof(std::max_align_t))
      ::operator delete(p, std::align_val_t(alignof(T)));
    else
      BlockPool::Free(p, n * sizeof(T));
  }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace eng
