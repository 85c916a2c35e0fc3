/*
 * Checks the names built for machine-wide mutexes, and that QMutex under such a name keeps
 * separate processes apart. Holder and test must arrive at the same name, so both work from the
 * same printer name and use. A child process takes the mutex first and prints "held"; the test
 * waits for that line before it tries, because otherwise it could win the race and prove nothing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "outside/Brannel/QMutex.h"
#include "outside/Brannel/QelvoUtilities.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

using std::chrono::steady_clock;

const CQString kUse(u"PDLEncryption_HandleWritePrinter");

TEST(UniqueMutexName, IsMachineWideStableAndSafe) {
  CQString name = QelvoUtilities::GetUniqueMutexName(CQString(u"\\\\server\\Office/../Colour"), kUse);
  EXPECT_EQ(name.Find(u"Global\\"), 0);
  // "Global\" is 7 characters long, so Mid(7) is the rest of the name. Windows allows no backslash
  // there, as it separates the namespace from the name.
  EXPECT_EQ(name.Mid(7).Find(u'\\'), -1) << name.ToUtf8();
  EXPECT_EQ(name.Find(u'/'), -1) << name.ToUtf8();
  EXPECT_EQ(name.Find(u".."), -1) << name.ToUtf8();
  EXPECT_EQ(name, QelvoUtilities::GetUniqueMutexName(CQString(u"\\\\SERVER\\office/../colour"), kUse))
      << "printer names compare without case";
  EXPECT_NE(name, QelvoUtilities::GetUniqueMutexName(CQString(u"\\\\server\\Office_.._Colour"), kUse))
      << "names that read alike differ by their hash";
  EXPECT_NE(name, QelvoUtilities::GetUniqueMutexName(CQString(u"\\\\server\\Office/../Colour"), CQString(u"Other")));
  EXPECT_EQ(QelvoUtilities::GetUniqueMutexName(CQString(u'x', 300), kUse).GetLength(),
            QelvoUtilities::GetUniqueMutexName(CQString(u'x', 64), kUse).GetLength())
      << "a long printer name does not make a longer name";
}

TEST(QMutexBetweenProcesses, WaitTimesOutWhileAnotherProcessHoldsIt) {
  testsupport::TempMachineDirectory machine;
  const CQString printer(u"Qelvo Office Colour");
  testsupport::ChildProcess holder(testsupport::BuildBinDirectory() / "BrannelMutexHolder",
                                   {printer.ToUtf8(), kUse.ToUtf8(), "1500"});
  ASSERT_TRUE(holder.WaitForOutput("held")) << holder.Errors();

  QMutex mutex(QelvoUtilities::GetUniqueMutexName(printer, kUse));
  ASSERT_TRUE(mutex.IsValid()) << mutex.GetCreateError();
  auto start = steady_clock::now();
  // Tries again every 20 ms for 200 ms in all. The bounds below allow 10 ms for a coarse timer and
  // stay under the holder's 1500, so a wait that lasted until the release would be caught.
  EXPECT_FALSE(mutex.WaitWithRetry(20, 200));
  auto waited = steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(190));
  EXPECT_LT(waited, std::chrono::milliseconds(1200));
  EXPECT_FALSE(mutex.IsOwned());

  // The same object can wait again after a timeout. The limit is far above the holder's 1500, so a
  // slow machine does not fail the test.
  EXPECT_TRUE(mutex.WaitWithRetry(100, 10000)) << "free once the holder releases it";
  EXPECT_TRUE(mutex.IsOwned());
  EXPECT_TRUE(mutex.Release());
  // The first Release gave up ownership, so a second one has nothing to release and reports false.
  EXPECT_FALSE(mutex.Release());
  EXPECT_EQ(holder.Wait(), 0);
}

TEST(QMutexBetweenProcesses, AHolderThatEndsWithoutReleasingFreesIt) {
  testsupport::TempMachineDirectory machine;
  const CQString printer(u"Qelvo Mono");
  testsupport::ChildProcess holder(testsupport::BuildBinDirectory() / "BrannelMutexHolder",
                                   {printer.ToUtf8(), kUse.ToUtf8(), "0", "exit-without-release"});
  ASSERT_TRUE(holder.WaitForOutput("held")) << holder.Errors();
  // The holder's end is awaited before the mutex is tried, so what is tested is an owner that is
  // gone, not one about to go.
  EXPECT_EQ(holder.Wait(), 0);
  QMutex mutex(QelvoUtilities::GetUniqueMutexName(printer, kUse));
  EXPECT_TRUE(mutex.WaitWithRetry(100, 2000));
}

TEST(QMutexBetweenProcesses, OtherPrintersAreNotBlocked) {
  testsupport::TempMachineDirectory machine;
  testsupport::ChildProcess holder(testsupport::BuildBinDirectory() / "BrannelMutexHolder",
                                   {"Printer A", kUse.ToUtf8(), "3000"});
  ASSERT_TRUE(holder.WaitForOutput("held")) << holder.Errors();
  QMutex other(QelvoUtilities::GetUniqueMutexName(CQString(u"Printer B"), kUse));
  EXPECT_TRUE(other.WaitWithRetry(10, 100));
  // Ends the child now instead of waiting out its 3000.
  holder.Kill();
}

}  // namespace
