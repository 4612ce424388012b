/*
 * Checks ManualResetEvent: timed and endless waits, a set state that lasts until Reset, a
 * constructor that starts it set, and one Set releasing every thread that is waiting.
 */
#include "platform/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

using namespace platform;
using Clock = std::chrono::steady_clock;

namespace {

TEST(ManualResetEvent, StaysSetUntilReset) {
  ManualResetEvent e;
  EXPECT_FALSE(e.IsSet());
  EXPECT_FALSE(e.Wait(0));
  const auto start = Clock::now();
  EXPECT_FALSE(e.Wait(50));
  // 45 rather than 50 ms leaves room for timer granularity.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(45));
  e.Set();
  EXPECT_TRUE(e.Wait(0));
  EXPECT_TRUE(e.Wait(0));  // manual reset: still set for the next waiter
  EXPECT_TRUE(e.Wait());
  e.Reset();
  EXPECT_FALSE(e.IsSet());
  EXPECT_FALSE(e.Wait(0));
  EXPECT_TRUE(ManualResetEvent(true).Wait(0));
}

TEST(ManualResetEvent, SetWakesEveryWaiter) {
  ManualResetEvent e;
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      if (e.Wait(10000)) ++woken;
    });
  }
  // The sleep lets the threads reach Wait before Set; none may have returned yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(woken, 0);
  const auto start = Clock::now();
  e.Set();
  for (std::thread& t : waiters) t.join();
  EXPECT_EQ(woken, 3);
  // The 5-second bound shows the waiters were released by Set and not by their 10-second timeout.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  // An endless wait (negative) and a huge one both return once set.
  EXPECT_TRUE(e.Wait(-1));
  EXPECT_TRUE(e.Wait(INT64_MAX));
}

}  // namespace
