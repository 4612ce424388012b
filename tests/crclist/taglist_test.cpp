#include "crclist/taglist.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

using namespace crclist;

namespace {

void* P(intptr_t n) {
  return reinterpret_cast<void*>(n);
}

TEST(TaggedList, GrowsByHalfOrGrowByAndClearShrinksBack) {
  TTaggedList list;
  EXPECT_EQ(list.GetCapacity(), 1000u);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(list.Add(i, P(i)), i);
  EXPECT_EQ(list.GetCapacity(), 1000u);
  list.Add(1000, P(1000));
  EXPECT_EQ(list.GetCapacity(), 1500u);  // half again: more than GrowBy's 100
  while (list.GetCount() < 5000) list.Add(0, nullptr);
  EXPECT_EQ(list.GetCapacity(), 5062u);  // 1500, 2250, 3375, 5062
  EXPECT_EQ(list.GetTag(1000), 1000);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_EQ(list.GetCapacity(), 1000u);

  list.SetGrowBy(0);  // ignored
  EXPECT_EQ(list.GetGrowBy(), 100);
  list.SetGrowBy(5000);  // more than half: GrowBy is the step
  for (int i = 0; i < 1001; ++i) list.Add(i, nullptr);
  EXPECT_EQ(list.GetCapacity(), 6000u);
  list.SetGrowBy(-7);  // a negative step grows by half all the same
  while (list.GetCount() < 6001) list.Add(0, nullptr);
  EXPECT_EQ(list.GetCapacity(), 9000u);
}

// A list of a million entries (an SFV file of a whole archive) is built with fewer than
// twenty reallocations, not ten thousand.
TEST(TaggedList, AMillionAppendsReallocateLogarithmically) {
  TTaggedList list;
  constexpr int32_t kPairs = 1 << 20;
  int reallocations = 0;
  uint32_t capacity = list.GetCapacity();
  for (int32_t i = 0; i < kPairs; ++i) {
    ASSERT_EQ(list.Add(i, P(i)), i);
    if (list.GetCapacity() != capacity) {
      ASSERT_GE(list.GetCapacity(), capacity + capacity / 2) << "after " << i << " pairs";
      capacity = list.GetCapacity();
      ++reallocations;
    }
  }
  EXPECT_LE(reallocations, 18);  // log1.5(1048576 / 1000) is 17.1
  for (int32_t i : {0, 999, 1000, kPairs / 2, kPairs - 1}) {
    EXPECT_EQ(list.GetTag(i), i);
    EXPECT_EQ(list.Get(i), P(i));
  }
  EXPECT_EQ(list.IndexOfTag(kPairs - 1, 0), kPairs - 1);
}

TEST(TaggedList, FrontRemovalIsAQueue) {
  TTaggedList list;
  list.Add(5, P(5));
  list.Delete(0);
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_EQ(list.Add(6, P(6)), 0);  // the pair goes to the start of the array again
  EXPECT_EQ(list.Get(0), P(6));

  for (int i = 1; i < 10; ++i) list.Add(i, P(i));
  list.Delete(0);
  list.Delete(0);
  EXPECT_EQ(list.GetTag(0), 2);
  list.Delete(3);  // a middle pair: the rest move down
  EXPECT_EQ(list.GetTag(3), 6);
  list.Delete(int32_t(list.GetCount()) - 1);
  EXPECT_EQ(list.GetTag(int32_t(list.GetCount()) - 1), 8);
  EXPECT_EQ(list.Add(42, P(42)), 6);  // compacts first
  std::vector<int32_t> tags;
  for (uint32_t i = 0; i < list.GetCount(); ++i) tags.push_back(list.GetTag(int32_t(i)));
  EXPECT_EQ(tags, (std::vector<int32_t>{2, 3, 4, 6, 7, 8, 42}));
}

TEST(TaggedList, SetCapacityKeepsAndDrops) {
  TTaggedList list;
  for (int i = 0; i < 10; ++i) list.Add(i, P(i));
  list.Delete(0);
  list.SetCapacity(4);  // keeps the first four live pairs
  EXPECT_EQ(list.GetCount(), 4u);
  EXPECT_EQ(list.GetTag(0), 1);
  EXPECT_EQ(list.GetTag(3), 4);
  EXPECT_EQ(list.Add(99, nullptr), 4);
  EXPECT_EQ(list.GetCapacity(), 104u);
}

TEST(TaggedList, IndexOfTagAndExchange) {
  TTaggedList list;
  for (int t : {7, 3, 7, 9}) list.Add(t, P(t));
  EXPECT_EQ(list.IndexOfTag(7, 0), 0);
  EXPECT_EQ(list.IndexOfTag(7, 1), 2);
  EXPECT_EQ(list.IndexOfTag(7, 4), -1);
  EXPECT_EQ(list.IndexOfTag(7, 100), -1);
  EXPECT_EQ(list.IndexOfTag(7, -5), 0);
  list.Exchange(0, 3);
  EXPECT_EQ(list.GetTag(0), 9);
  EXPECT_EQ(list.Get(3), P(7));
  list.SetTag(1, -1);
  EXPECT_EQ(list.IndexOfTag(-1, 0), 1);
}

TEST(TaggedList, OutOfBoundsThrowsFixedMessagesAndChangesNothing) {
  TTaggedList list;
  list.Add(1, P(1));
  list.Add(2, P(2));
  auto message = [](auto&& call) -> std::string {
    try {
      call();
    } catch (const EListError& e) {
      return e.what();
    }
    return "<no error>";
  };
  EXPECT_EQ(message([&] { list.Get(-1); }), "Get:Out of bounds");
  EXPECT_EQ(message([&] { list.Get(2); }), "Get:Out of bounds");
  EXPECT_EQ(message([&] { list.GetTag(2); }), "GetTag:Out of bounds");
  EXPECT_EQ(message([&] { list.SetTag(-1, 0); }), "SetTag:Out of bounds");
  EXPECT_EQ(message([&] { list.Delete(2); }), "Delete: Out of bounds");
  EXPECT_EQ(message([&] { list.Exchange(1, 1); }), "Exchange: Out of bounds");
  EXPECT_EQ(message([&] { list.Exchange(0, 2); }), "Exchange: Out of bounds");
  EXPECT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.GetTag(0), 1);
}

TEST(TaggedList, AutoLockSerialisesAQueue) {
  TTaggedList queue;
  constexpr int kPerThread = 20000;
  auto producer = [&](int base) {
    for (int i = 0; i < kPerThread; ++i) {
      TTagAutoLock lock(&queue);
      TTagAutoLock again(&queue);  // the lock is recursive
      queue.Add(base + i, nullptr);
    }
  };
  std::vector<int32_t> from_a, from_b;  // tags in the order the consumer took them
  std::thread a(producer, 0), b(producer, kPerThread);
  while (from_a.size() + from_b.size() < 2u * kPerThread) {
    TTagAutoLock lock(&queue);
    if (queue.GetCount() > 0) {
      const int32_t tag = queue.GetTag(0);
      (tag < kPerThread ? from_a : from_b).push_back(tag);
      queue.Delete(0);
    }
  }
  a.join();
  b.join();
  // Every pair came out exactly once, each producer's in the order it added them.
  std::vector<int32_t> expected_a(kPerThread), expected_b(kPerThread);
  std::iota(expected_a.begin(), expected_a.end(), 0);
  std::iota(expected_b.begin(), expected_b.end(), kPerThread);
  EXPECT_EQ(from_a, expected_a);
  EXPECT_EQ(from_b, expected_b);
  EXPECT_EQ(queue.GetCount(), 0u);
  TTagAutoLock none(nullptr);  // a scope without a list does nothing
}

}  // namespace
