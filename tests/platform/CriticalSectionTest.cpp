#include "platform/CriticalSection.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(CriticalSection, OwnerMayEnterAgainOthersMayNotUntilEveryLeave) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  ASSERT_TRUE(TryEnterCriticalSection(&section));  // the owner, again

  auto otherThreadGetsIn = [&section] {
    BOOL entered = FALSE;
    std::thread([&] {
      entered = TryEnterCriticalSection(&section);
      if (entered) LeaveCriticalSection(&section);
    }).join();
    return entered != FALSE;
  };
  EXPECT_FALSE(otherThreadGetsIn());
  LeaveCriticalSection(&section);
  EXPECT_FALSE(otherThreadGetsIn());  // still entered once
  LeaveCriticalSection(&section);
  EXPECT_TRUE(otherThreadGetsIn());
  DeleteCriticalSection(&section);
}

}  // namespace
