// CommandLineToArgvW: splitting one command line into arguments by the
// Windows rules.
#include "platform/ShellCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/WinError.h"

namespace {

using Arguments = std::vector<std::u16string>;

Arguments Split(const std::u16string& line) {
  int count = 0;
  LPWSTR* list = CommandLineToArgvW(line.c_str(), &count);
  EXPECT_NE(list, nullptr);
  if (list == nullptr) return {};
  Arguments arguments(list, list + count);
  LocalFree(list);
  return arguments;
}

TEST(ShellCommandLine, SplittingFollowsTheWindowsRules) {
  struct Case {
    std::u16string line;
    Arguments arguments;
  };
  const std::vector<Case> cases = {
      // The first argument: to the next quote, or to the first blank;
      // backslashes mean nothing there.
      {u"\"C:\\Program Files\\x\" a b", {u"C:\\Program Files\\x", u"a", u"b"}},
      {u"C:\\a\\\"b c", {u"C:\\a\\\"b", u"c"}},
      {u"\"abc\"def g", {u"abc", u"def", u"g"}},
      {u"  lead", {u"", u"lead"}},
      {u"p \"a b\"c", {u"p", u"a bc"}},
      {u"p a\\\\\\b", {u"p", u"a\\\\\\b"}},    // backslashes not before a quote stay
      {u"p a\\\\\"b c\"", {u"p", u"a\\b c"}},  // 2n backslashes: n, and the quote switches
      {u"p a\\\\\\\"b", {u"p", u"a\\\"b"}},    // 2n+1: n and a literal quote
      {u"p \"a\"\"b\"", {u"p", u"a\"b"}},      // two quotes inside quotes: one literal quote
      {u"p \"unclosed blank", {u"p", u"unclosed blank"}},
      {u"p\t\ta  \t", {u"p", u"a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.line), c.arguments);
}

TEST(ShellCommandLine, AnEmptyLineAnswersTheRunningProgram) {
  const Arguments arguments = Split(u"");
  ASSERT_EQ(arguments.size(), 1u);
  EXPECT_NE(arguments[0].find(u"platform_tests"), std::u16string::npos);
}

TEST(ShellCommandLine, ANullCountIsRefused) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(CommandLineToArgvW(u"p a", nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
