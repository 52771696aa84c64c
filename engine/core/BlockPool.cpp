/*
 * Rounds a request up to a size class and serves it from that class's linked list of free blocks,
 * carving a new slab when the list is empty. Free pushes the block on the front, so the last one
 * freed is the next handed out. KeepSpare sizes its top-up from the peaks that Allocate records.
 */
#include "engine/core/BlockPool.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace eng {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPool = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPool = false;
#else
constexpr bool kPool = true;
#endif
#else
constexpr bool kPool = true;
#endif

constexpr std::size_t kClasses = BlockPool::kLargest / BlockPool::kGrain;
constexpr std::size_t kFirstSlab = 4096;     // a class used once costs little
constexpr std::size_t kLargestSlab = 65536;  // slabs double up to this

// Lies in the first bytes of the free block itself, so the list needs no memory of its own.
struct FreeBlock {
  FreeBlock* next;
};
struct SizeClass {
  FreeBlock* free = nullptr;
  std::size_t freeCount = 0, inUse = 0, peak = 0, slab = 0;
};
// Built on the first call, so allocations made during static initialisation find it ready.
std::array<SizeClass, kClasses>& Classes() {
  static std::array<SizeClass, kClasses> classes{};
  return classes;
}

std::size_t ClassOf(std::size_t size) {
  // Counts from 1: sizes 0 to 16 give 1, 17 gives 2, 4096 gives 256. The array index is one less.
  return (std::max<std::size_t>(size, 1) + BlockPool::kGrain - 1) / BlockPool::kGrain;
}

// One more slab for class c, all of it on the free list.
void Carve(std::size_t c, SizeClass& k, std::size_t atLeast) {
  const std::size_t block = c * BlockPool::kGrain;
  k.slab = k.slab ? std::min(k.slab * 2, kLargestSlab) : kFirstSlab;
  // At least four blocks: the 4096-byte class starts with 16384 bytes, not kFirstSlab.
  const std::size_t bytes = std::max(k.slab, block * std::max<std::size_t>(atLeast, 4));
  auto* slab = static_cast<char*>(::operator new(bytes));  // kept for the program's life
  for (std::size_t off = 0; off + block <= bytes; off += block) {
    auto* b = reinterpret_cast<FreeBlock*>(slab + off);
    b->next = k.free;
    k.free = b;
    ++k.freeCount;
  }
}

}  // namespace

void* BlockPool::Allocate(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (!kPool || c > kClasses) return ::operator new(size);
  SizeClass& k = Classes()[c - 1];
  if (!k.free) Carve(c, k, 1);
  FreeBlock* b = k.free;
  k.free = b->next;
  --k.freeCount;
  k.peak = std::max(k.peak, ++k.inUse);
  return b;
}

void BlockPool::Free(void* p, std::size_t size) noexcept {
  if (!p) return;
  // The size alone picks the list or the heap, so it must fall in the same class as the size given
  // to Allocate.
  const std::size_t c = ClassOf(size);
  if (!kPool || c > kClasses) {
    ::operator delete(p);
    return;
  }
  SizeClass& k = Classes()[c - 1];
  auto* b = static_cast<FreeBlock*>(p);
  b->next = k.free;
  k.free = b;
  ++k.freeCount;
  --k.inUse;
}

void BlockPool::KeepSpare() {
  if (!kPool) return;
  auto& classes = Classes();
  for (std::size_t i = 0; i < kClasses; ++i) {
    SizeClass& k = classes[i];
    if (!k.peak) continue;
    // A quarter of the peak covers a car swap or a burst of pickups.
    const std::size_t want = std::max<std::size_t>(k.peak / 4, 32);
    // A peak of 400 asks for 100 free blocks, a peak of 40 for the minimum of 32. Carve may add
    // more, as it makes whole slabs.
    if (k.freeCount < want) Carve(i + 1, k, want - k.freeCount);
  }
}

std::size_t BlockPool::FreeBlocks(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (!kPool || c > kClasses) return 0;
  return Classes()[c - 1].freeCount;
}

}  // namespace eng
