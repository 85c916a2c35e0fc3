// Consumers may bind Coldra lazily, through generated trampolines for its
// exported functions, so they must use it through functions only. This test
// program is such a consumer: of the symbols it leaves undefined, none may be
// one of Coldra's data symbols (a vtable, a typeinfo, a variable).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "tests/support/ChildProcess.h"

namespace {

// The symbols nm lists with the given options, with their type letters.
std::set<std::string> Symbols(const std::string& options, const std::string& file, bool dataOnly) {
  std::set<std::string> symbols;
  const std::string command = "nm -D " + options + " '" + file + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return symbols;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::size_t nameStart = text.rfind(' ');
    if (nameStart == std::string::npos) continue;
    const char type = nameStart >= 2 ? text[nameStart - 1] : 'U';
    const bool data = type == 'D' || type == 'd' || type == 'B' || type == 'b' || type == 'R' || type == 'r' ||
                      type == 'V' || type == 'v' || type == 'u';
    if (!dataOnly || data) symbols.insert(text.substr(nameStart + 1));
  }
  pclose(pipe);
  return symbols;
}

TEST(ConsumerLinkageTest, ConsumersReferNoColdraDataSymbols) {
  if (std::system("nm --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "nm is not available";
  const std::set<std::string> coldraData =
      Symbols("--defined-only", (testsupport::BuildBinDirectory() / "Coldra.dll").string(), true);
  ASSERT_FALSE(coldraData.empty());
  const std::set<std::string> undefined = Symbols("--undefined-only", "/proc/self/exe", false);
  ASSERT_FALSE(undefined.empty());
  for (const std::string& symbol : undefined) {
    // Standard-library template data is defined weakly by every module that
    // uses it; only Coldra's own classes count.
    if (symbol.rfind("_ZTVSt", 0) == 0 || symbol.rfind("_ZTISt", 0) == 0 || symbol.rfind("_ZTSSt", 0) == 0) continue;
    EXPECT_EQ(coldraData.count(symbol), 0u) << symbol;
  }
}

}  // namespace
