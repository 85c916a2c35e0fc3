// ShellExecuteW: a recorder takes the requests in tests; otherwise the one
// opener program gets the file as its one argument, never through a shell.
#include "platform/ui/ShellExecute.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/TextConversion.h"
#include "platform/ui/testing/ShellOpener.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/WaitUntil.h"

namespace {

// Follows a ShellExecuteW request to a recorder or to the program named in an environment
// variable. As in Win32, an answer above 32 means success and lower ones are error codes, which is
// what Taken checks. The opener runs as a process of its own, so its effect is awaited as a file
// that appears.
bool Taken(HINSTANCE answer) { return reinterpret_cast<INT_PTR>(answer) > 32; }

TEST(ShellExecuteTest, RecorderTakesEachRequest) {
  platform::ui::test::ShellOpenerRecorder recorder;
  EXPECT_TRUE(Taken(ShellExecuteW(nullptr, u"open", u"https://support.example.com/x?a=%20", nullptr, nullptr, 1)));
  // An empty file is refused and leaves no entry, hence the single request below.
  EXPECT_FALSE(Taken(ShellExecuteW(nullptr, u"open", u"", nullptr, nullptr, 1)));
  const auto requests = recorder.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].verb, u"open");
  EXPECT_EQ(requests[0].file, u"https://support.example.com/x?a=%20");
}

TEST(ShellExecuteProcessTest, OpenerGetsTheFileAsItsOneArgumentWithoutShell) {
  testsupport::TempMachineDirectory folder;
  testsupport::ScopedEnvironment opener(kShellOpenerVariable, "/usr/bin/touch");
  // Through a shell, the semicolon would end the first command and "touch injected" would run as a
  // second one. The two checks below look for that file.
  const std::filesystem::path target = folder.Path("a b;touch injected");
  const std::u16string file = platform::Utf8ToUtf16(target.string());
  EXPECT_TRUE(Taken(ShellExecuteW(nullptr, u"open", file.c_str(), nullptr, nullptr, 1)));
  EXPECT_TRUE(testsupport::WaitUntil([&] { return std::filesystem::exists(target); }));
  EXPECT_FALSE(std::filesystem::exists(folder.Path("injected")));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "injected"));
}

TEST(ShellExecuteProcessTest, MissingOpenerIsReported) {
  testsupport::ScopedEnvironment opener(kShellOpenerVariable, "/nonexistent/opener");
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, u"open", u"https://x.example", nullptr, nullptr, 1)), 31);
}

}  // namespace
