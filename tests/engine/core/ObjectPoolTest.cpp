/*
 * Drives an object pool through taking, returning, clearing and refused returns, and compares the
 * exact order of its callbacks. The fixture supplies those callbacks: each appends a line to a
 * shared list, and the create callback also makes the item and keeps ownership of it. Tests clear
 * that list after their setup steps, so that only the calls under test are compared. Refusals are
 * read back from the error lines in the log.
 */
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"

namespace {

struct Item {
  int id;
};

// A pool whose callbacks write "create 1", "take 1", ... into `calls`.
struct Pooled : ::testing::Test {
  // Owns the items for the whole test. The destroy callback only records a line, so an item can
  // still be read after the pool has destroyed it, and the unique_ptrs keep its address stable
  // while the vector grows.
  std::vector<std::unique_ptr<Item>> made;
  std::vector<std::string> calls;
  bool createFails = false;

  Pooled() {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
  }
  std::unique_ptr<eng::ObjectPool<Item>> Make(bool check = true, size_t maxSize = 10) {
    // The returned lambda copies both the fixture pointer and the text pointer, so it outlives
    // this helper; the fixture must outlive the pool that holds it.
    auto rec = [this](const char* what) {
      return [this, what](Item* i) { calls.push_back(std::string(what) + " " + std::to_string(i->id)); };
    };
    return std::make_unique<eng::ObjectPool<Item>>(
        [this]() -> Item* {
          if (createFails) return nullptr;
          made.push_back(std::make_unique<Item>(Item{int(made.size()) + 1}));
          calls.push_back("create " + std::to_string(made.back()->id));
          return made.back().get();
        },
        rec("take"), rec("return"), rec("destroy"), check, 4, maxSize, "Shots");
  }
  static std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (auto& l : eng::Log::Lines())
      if (l.error) out.push_back(l.text);
    return out;
  }
};

}  // namespace

TEST_F(Pooled, TakeReusesTheLastReturnedBeforeCreating) {
  auto pool = Make();
  Item* a = pool->Take();
  Item* b = pool->Take();
  EXPECT_EQ(pool->CountActive(), 2u);
  EXPECT_EQ(pool->CountInactive(), 0u);
  pool->Return(a);
  pool->Return(b);
  EXPECT_EQ(pool->CountInactive(), 2u);
  // The last one in comes out first: a went back before b, so b is handed out and then a. Only the
  // third take has to create.
  EXPECT_EQ(pool->Take(), b);
  EXPECT_EQ(pool->Take(), a);
  EXPECT_NE(pool->Take(), nullptr);
  EXPECT_THAT(calls, testing::ElementsAre("create 1", "take 1", "create 2", "take 2", "return 1", "return 2",
                                          "take 2", "take 1", "create 3", "take 3"));
  EXPECT_EQ(pool->CountActive(), 3u);
  EXPECT_EQ(pool->CountAll(), 3u);
  EXPECT_TRUE(Errors().empty());
}

// Each bad return is one error line and changes nothing, with or without the
// double-return check (the counts would go wrong otherwise).
TEST_F(Pooled, BadReturnsAreRefusedWithOneErrorLine) {
  struct Case {
    const char* name;
    bool check;
    int keepOut;  // how many stay taken before the bad return
    const char* error;
  };
  const Case cases[] = {
      {"twice", true, 1, "Shots: an object was returned to the pool twice; the second return is refused."},
      {"twice, unchecked, none out", false, 0,
       "Shots: more objects were returned than the pool handed out; this one is refused."},
      {"none", true, 1, "Shots: cannot return nothing to the pool."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Log::Clear();
    calls.clear();
    // The pool is new for each case but the made list is not emptied, so item ids keep rising from
    // case to case.
    auto pool = Make(c.check);
    Item* first = pool->Take();
    // This decides which check has to catch the second return. With one object still out, the
    // active count alone would allow it, so the double-return check must refuse it. With none out
    // and that check off, only the count can.
    for (int i = 0; i < c.keepOut; ++i) (void)pool->Take();
    ASSERT_TRUE(pool->Return(first));
    calls.clear();
    const size_t inactive = pool->CountInactive(), active = pool->CountActive();
    EXPECT_FALSE(pool->Return(std::string(c.name) == "none" ? nullptr : first));
    EXPECT_THAT(Errors(), testing::ElementsAre(c.error));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(pool->CountInactive(), inactive);
    EXPECT_EQ(pool->CountActive(), active);
  }
}

TEST_F(Pooled, ReturnsBeyondTheMaximumAreDestroyed) {
  auto pool = Make(true, 2);
  Item* items[3] = {pool->Take(), pool->Take(), pool->Take()};
  calls.clear();
  for (Item* i : items) EXPECT_TRUE(pool->Return(i));
  // The third return is accepted and gets its return callback first; it is destroyed because two
  // are already kept.
  EXPECT_THAT(calls, testing::ElementsAre("return 1", "return 2", "return 3", "destroy 3"));
  EXPECT_EQ(pool->CountInactive(), 2u);
  EXPECT_EQ(pool->CountActive(), 0u);
  EXPECT_EQ(pool->CountAll(), 2u);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Pooled, FailedCreateGivesNoneAndCountsNothing) {
  auto pool = Make();
  createFails = true;
  EXPECT_EQ(pool->Take(), nullptr);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(pool->CountAll(), 0u);
  EXPECT_EQ(pool->CountActive(), 0u);
}

TEST_F(Pooled, ClearDestroysOnlyTheKeptOnes) {
  auto pool = Make();
  Item* kept = pool->Take();
  (void)pool->Take();
  pool->Return(kept);
  calls.clear();
  pool->Clear();
  // Item 2 is still out, so Clear leaves it alone and it stays in the active count.
  EXPECT_THAT(calls, testing::ElementsAre("destroy 1"));
  EXPECT_EQ(pool->CountInactive(), 0u);
  EXPECT_EQ(pool->CountActive(), 1u);
  // Still usable afterwards.
  EXPECT_NE(pool->Take(), nullptr);
  EXPECT_THAT(calls, testing::ElementsAre("destroy 1", "create 3", "take 3"));
}
