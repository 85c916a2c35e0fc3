/*
 * Checks that a critical section counts the entries of its owner and shuts out other threads until
 * the count is back to zero. The probe must run on another thread, because the owner's own try
 * would succeed at any depth.
 */
#include "platform/CriticalSection.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

bool OtherThreadGetsIn(CRITICAL_SECTION& section) {
  BOOL entered = FALSE;
  std::thread([&] {
    entered = TryEnterCriticalSection(&section);
    // Leaving on the same thread undoes the probe, so the caller finds the section as it was. The
    // join makes the result readable before the function returns.
    if (entered) LeaveCriticalSection(&section);
  }).join();
  return entered != FALSE;
}

TEST(CriticalSection, OwnerMayEnterAgainOthersMayNotUntilEveryLeave) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  ASSERT_TRUE(TryEnterCriticalSection(&section));  // the owner, again

  EXPECT_FALSE(OtherThreadGetsIn(section));
  LeaveCriticalSection(&section);
  EXPECT_FALSE(OtherThreadGetsIn(section));  // still entered once
  LeaveCriticalSection(&section);
  EXPECT_TRUE(OtherThreadGetsIn(section));
  DeleteCriticalSection(&section);
}

TEST(CriticalSection, TheScopedLockHoldsTheSectionForItsScope) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  {
    platform::CriticalSectionLock lock(section);
    EXPECT_FALSE(OtherThreadGetsIn(section));
    {
      platform::CriticalSectionLock again(&section);  // the owner, again
      EXPECT_FALSE(OtherThreadGetsIn(section));
    }
    EXPECT_FALSE(OtherThreadGetsIn(section));
  }
  EXPECT_TRUE(OtherThreadGetsIn(section));
  { platform::CriticalSectionLock nothing(static_cast<CRITICAL_SECTION*>(nullptr)); }
  DeleteCriticalSection(&section);
}

}  // namespace
