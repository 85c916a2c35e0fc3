/*
 * Pins down what the interlocked calls return and store, then lets threads compete for one counter
 * to show that increments are atomic.
 */
#include "platform/Interlocked.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(Interlocked, AnswersAsWindowsDoes) {
  LONG value = 5;
  // Increment and decrement answer the new value, the other calls the old one: adding 3 to 9
  // answers 9 and leaves 12.
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchange(&value, 9), 5);
  EXPECT_EQ(value, 9);
  EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 9);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(InterlockedCompareExchange(&value, 20, 11), 12);  // no match: unchanged
  EXPECT_EQ(value, 12);
  EXPECT_EQ(InterlockedCompareExchange(&value, 20, 12), 12);  // match: stored
  EXPECT_EQ(value, 20);

  int target = 0;
  PVOID pointer = nullptr;
  EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, &target, nullptr), nullptr);
  EXPECT_EQ(pointer, &target);
}

TEST(Interlocked, CountsWithoutLosingUpdatesAcrossThreads) {
  LONG volatile count = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&count] {
      for (int i = 0; i < 20000; ++i) InterlockedIncrement(&count);
    });
  }
  // Joining first makes the plain read of the count below free of a race; 4 threads of 20000 steps
  // must give exactly 80000.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(count, 80000);
}

}  // namespace
