// Wendak with its own 5000 ms job wait: a process started for a job sleeps
// that long before it looks for a running instance and sets itself up.
#include <chrono>

#include "tests/jobtracker/WendakProcessTestSupport.h"

namespace jobtrackertest {
namespace {

TEST_F(WendakProcessTest, JobStartWaitsFiveSecondsFirst) {
  const auto start = std::chrono::steady_clock::now();
  // An empty setting keeps the program's default wait.
  auto first = Start({kPrinter, "tag-real-wait-77", "Waited.pdf"}, {"WENDAK_JOB_WAIT_MS="});
  ASSERT_TRUE(WaitUntilRunning(*first)) << first->Errors();
  ASSERT_TRUE(WaitForJob("tag-real-wait-77"));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5000));
  HWND running = FindInstance(kPrinter);
  ASSERT_NE(running, nullptr);
  first->Kill();
  first->Wait();
}

}  // namespace
}  // namespace jobtrackertest
