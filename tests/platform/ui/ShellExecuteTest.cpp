// ShellExecuteW hands the file or address to the one opener: a recorder
// installed by a test, else the fixed program with the target as its one
// argument (never through a shell).
#include "platform/ui/ShellExecute.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/TextConversion.h"
#include "platform/ui/WindowStyles.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/WaitUntil.h"

namespace {

INT_PTR Answer(LPCWSTR verb, LPCWSTR file) {
  return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, verb, file, nullptr, nullptr, SW_SHOWNORMAL));
}

TEST(ShellExecuteTest, TheInstalledOpenerGetsEachTarget) {
  std::vector<std::u16string> targets;
  platform::ui::ScopedShellOpener opener([&](const std::u16string& target) {
    targets.push_back(target);
    return true;
  });
  EXPECT_GT(Answer(u"open", u"https://h/x"), 32);
  EXPECT_GT(Answer(nullptr, u"/tmp/a b; rm -rf x"), 32);
  EXPECT_EQ(Answer(u"open", u""), SE_ERR_NOASSOC);
  EXPECT_EQ(Answer(u"print", u"/tmp/a"), SE_ERR_NOASSOC);
  EXPECT_EQ(targets, (std::vector<std::u16string>{u"https://h/x", u"/tmp/a b; rm -rf x"}));
}

TEST(ShellExecuteTest, WithoutAnOpenerTheProgramGetsTheTargetAsItsOneArgument) {
  testsupport::TempMachineDirectory machine;
  // "touch" makes a file of the exact name it is given: a target with a
  // blank and a semicolon arrives whole, as one argument.
  const std::filesystem::path made = machine.Path("a b; c");
  testsupport::ScopedEnvironment program(platform::ui::kShellOpenProgramVariable, "/usr/bin/touch");
  EXPECT_GT(Answer(u"open", platform::Utf8ToUtf16(made.string()).c_str()), 32);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return std::filesystem::exists(made); }));
  EXPECT_FALSE(std::filesystem::exists(machine.Path("a")));

  testsupport::ScopedEnvironment missing(platform::ui::kShellOpenProgramVariable, "/nonexistent/opener");
  EXPECT_EQ(Answer(u"open", u"https://h/x"), SE_ERR_ACCESSDENIED);
}

}  // namespace
