#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"

namespace {

// Sanitizer builds hand every block to the heap, and nothing is kept spare.
bool Pooling() {
  void* p = eng::BlockPool::Allocate(48);
  eng::BlockPool::Free(p, 48);
  return eng::BlockPool::FreeBlocks(48) > 0;
}

// Blocks of every class, and past the largest, are aligned for any type,
// never overlap while held and keep what is written into them.
TEST(BlockPool, BlocksAreAlignedDisjointAndHoldTheirBytes) {
  for (size_t size : {size_t(1), size_t(16), size_t(24), size_t(200), eng::BlockPool::kLargest,
                      eng::BlockPool::kLargest + 1, size_t(5000)}) {
    SCOPED_TRACE(size);
    std::vector<unsigned char*> held;
    for (int i = 0; i < 300; ++i) {
      auto* p = static_cast<unsigned char*>(eng::BlockPool::Allocate(size));
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
      std::memset(p, i & 0xff, size);
      held.push_back(p);
    }
    for (size_t i = 0; i < held.size(); ++i)
      for (size_t b = 0; b < size; ++b) ASSERT_EQ(held[i][b], i & 0xff) << "block " << i << " byte " << b;
    for (auto* p : held) eng::BlockPool::Free(p, size);
  }
}

// What a level gives back is handed out again before any new slab, and a load
// leaves spare blocks for the frames after it.
TEST(BlockPool, FreedBlocksComeBackAndALoadLeavesSpares) {
  if (!Pooling()) GTEST_SKIP() << "blocks come from the heap in this build";
  constexpr size_t kSize = 328;  // a class no engine type is likely to share
  std::vector<void*> first;
  for (int i = 0; i < 100; ++i) first.push_back(eng::BlockPool::Allocate(kSize));
  const std::set<void*> given(first.begin(), first.end());
  for (void* p : first) eng::BlockPool::Free(p, kSize);
  std::vector<void*> again;
  for (int i = 0; i < 100; ++i) again.push_back(eng::BlockPool::Allocate(kSize));
  for (void* p : again) EXPECT_TRUE(given.count(p)) << "a new block while freed ones were kept";
  eng::BlockPool::KeepSpare();
  EXPECT_GE(eng::BlockPool::FreeBlocks(kSize), 32u);
  for (void* p : again) eng::BlockPool::Free(p, kSize);
}

// A pooled object's memory is reused by the next one made, but a reference to
// the old object still reads as none: its life record outlives the block.
TEST(BlockPool, ReusedObjectMemoryNeverRevivesAStaleReference) {
  eng::Engine engine;
  std::vector<eng::Ref<eng::GameObject>> stale;
  std::set<const void*> old;
  for (int i = 0; i < 50; ++i) {
    eng::GameObject* go = engine.CreateObject("Old" + std::to_string(i));
    stale.emplace_back(go);
    old.insert(go);
    engine.Destroy(go);
  }
  engine.Step(1.0f / 60.0f);
  size_t reused = 0;
  for (int i = 0; i < 50; ++i) reused += old.count(engine.CreateObject("New")) ? 1 : 0;
  if (Pooling()) {
    EXPECT_GT(reused, 0u);
  }
  for (auto& r : stale) EXPECT_FALSE(r) << "a destroyed object came back through its reused memory";
}

}  // namespace
