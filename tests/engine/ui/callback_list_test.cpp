#include "engine/ui/callback_list.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Engine {
namespace {

TEST(CallbackListTest, ChangesDuringInvokeFollowTheRules) {
  CallbackList<int> list;
  std::vector<std::string> calls;
  CallbackId third = 0;
  list.Add([&](int v) {
    calls.push_back("a" + std::to_string(v));
    list.Remove(third);                                                     // removed before its turn: not called
    list.Add([&](int w) { calls.push_back("late" + std::to_string(w)); });  // first called next time
    if (v == 1) list.Invoke(2);                                             // re-entrant
  });
  list.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
  third = list.Add([&](int v) { calls.push_back("c" + std::to_string(v)); });
  list.Invoke(1);
  // The nested call starts after the first late callback was added, so it runs that one;
  // the outer call does not.
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "a2", "b2", "late2", "b1"}));
  EXPECT_EQ(list.Count(), 4u);  // a, b and the two late ones
}

TEST(CallbackListTest, RemovalByIdAndEmptyCallbacks) {
  CallbackList<> list;
  int hits = 0;
  const CallbackId id = list.Add([&] { ++hits; });
  EXPECT_EQ(list.Add(nullptr), 0u);
  EXPECT_TRUE(list.Remove(id));
  EXPECT_FALSE(list.Remove(id));
  list.Invoke();
  EXPECT_EQ(hits, 0);
  EXPECT_TRUE(list.Empty());
}

TEST(CallbackListTest, AThrowingCallbackLeavesTheListUsable) {
  CallbackList<> list;
  int hits = 0;
  CallbackId thrower = list.Add([] { throw std::runtime_error("boom"); });
  list.Add([&] { ++hits; });
  EXPECT_THROW(list.Invoke(), std::runtime_error);
  list.Remove(thrower);
  list.Invoke();
  EXPECT_EQ(hits, 1);
  EXPECT_EQ(list.Count(), 1u);
}

}  // namespace
}  // namespace Engine
