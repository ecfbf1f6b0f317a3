/*
 * Checks an object pool that hands out idle objects last in, first out, and asks its creator for a
 * new one when none is idle. The tests release objects, take them back and look at the pool's
 * count and at the creator's list to tell a reused object from a new one. They also cover null
 * releases, a missing creator, the size bound and shared pointers as the pooled type.
 */
#include "framework/core/generic_patterns/object_pool/object_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace TessarinFramework::Core::GenericPatterns::ObjectPool;

struct Item {
  int id;
};

// Makes numbered items and keeps them alive (the pool never owns anything).
class ItemCreator : public ICreator<Item*> {
 public:
  Item* Create() override {
    // The size is read before the vector grows, so ids run 1, 2, 3. Holding the items by
    // unique_ptr keeps the returned raw pointers valid when the vector reallocates.
    made.push_back(std::make_unique<Item>(Item{static_cast<int>(made.size()) + 1}));
    return made.back().get();
  }
  std::vector<std::unique_ptr<Item>> made;
};

TEST(ObjectPool, HandsOutTheMostRecentlyReleasedFirstAndCreatesOnlyWhenEmpty) {
  ItemCreator creator;
  ObjectPool<Item*> pool(&creator);
  Item a{100}, b{200};
  pool.Release(&a);
  pool.Release(&b);
  EXPECT_EQ(pool.SizeCount(), 2);
  EXPECT_EQ(pool.GetObject(), &b);
  EXPECT_EQ(pool.GetObject(), &a);
  EXPECT_TRUE(creator.made.empty());
  // Both released items are out again, so this request has to go to the creator.
  Item* fresh = pool.GetObject();
  ASSERT_EQ(creator.made.size(), 1u);
  EXPECT_EQ(fresh, creator.made[0].get());
  EXPECT_EQ(pool.SizeCount(), 0);
}

TEST(ObjectPool, ReleaseIgnoresNoneAndDoesNotGuardAgainstDoubleRelease) {
  ItemCreator creator;
  ObjectPool<Item*> pool(&creator);
  pool.Release(nullptr);
  EXPECT_EQ(pool.SizeCount(), 0);
  Item a{1};
  pool.Release(&a);
  // The pool does not compare with what it already holds: the same pointer is stored twice and
  // later handed to two callers, so callers must release an object once.
  pool.Release(&a);
  EXPECT_EQ(pool.SizeCount(), 2);
  EXPECT_EQ(pool.GetObject(), &a);
  EXPECT_EQ(pool.GetObject(), &a);
  EXPECT_TRUE(creator.made.empty());
}

TEST(ObjectPool, SizeMaxOnlyStopsCreationAtZeroOrBelow) {
  struct Case {
    const char* name;
    bool withCreator;
    int32_t sizeMax;
    bool expectCreated;
  };
  // The bound acts as a switch on creation: 1 and the default allow it, 0 and -5 do not.
  const std::vector<Case> cases = {
      {"default is the largest 32-bit value", true, ObjectPool<Item*>::kUnlimited, true},
      {"one", true, 1, true},
      {"zero stops creation", true, 0, false},
      {"negative stops creation", true, -5, false},
      {"no creator makes nothing", false, ObjectPool<Item*>::kUnlimited, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ItemCreator creator;
    ObjectPool<Item*> pool(test.withCreator ? &creator : nullptr, test.sizeMax);
    EXPECT_EQ(pool.SizeMax(), test.sizeMax);
    EXPECT_EQ(pool.GetObject() != nullptr, test.expectCreated);
    // An idle object is handed out whatever the bound says.
    Item idle{7};
    // Even with a bound of 0 or -5 the released item is kept and returned.
    pool.Release(&idle);
    EXPECT_EQ(pool.GetObject(), &idle);
  }
  ObjectPool<Item*> unbounded(nullptr);
  EXPECT_EQ(unbounded.SizeMax(), 2147483647);
}

TEST(ObjectPool, WorksWithSharedReferences) {
  ObjectPool<std::shared_ptr<Item>> pool(nullptr);
  auto a = std::make_shared<Item>(Item{1});
  pool.Release(a);
  pool.Release(nullptr);
  EXPECT_EQ(pool.SizeCount(), 1);
  EXPECT_EQ(pool.GetObject(), a);
  // With nothing idle and no creator, the result is an empty pointer.
  EXPECT_EQ(pool.GetObject(), nullptr);
}

}  // namespace
