/*
 * Runs wildcard searches over files made in a temporary folder and compares the names found, their
 * order, and the size and attributes of a file. A helper does the whole round of first, next and
 * close. The failing searches call the first step directly, since the error it leaves is what they
 * check.
 */
#include "platform/FileSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/MachineDirectory.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

// Gives the names in the order the search reports them, or an empty list when the first step
// fails.
std::vector<std::u16string> Find(const std::u16string& pattern) {
  std::vector<std::u16string> names;
  WIN32_FIND_DATAW data{};
  HANDLE search = FindFirstFileW(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.emplace_back(data.cFileName);
  } while (FindNextFileW(search, &data));
  // The loop ends on any failure, so the last error must tell the plain end of the list from a
  // real one. It is read before the search is closed, as a later call may change it.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(FindClose(search));
  return names;
}

TEST(FileSearch, PatternsMatchWithoutCaseInNameOrder) {
  testsupport::TempMachineDirectory machine;
  for (const char* name : {"b.PPD", "a.ppd", "c.txt", "readme", "d.ppd.bak"}) machine.WriteFile("f/" + std::string(name), "12345");
  const std::u16string folder = machine.WindowsPath("f") + u"\\";

  struct Case {
    const char16_t* pattern;
    std::vector<std::u16string> names;
  };
  // The pattern *.* also takes readme, which has no dot, and the two folder entries, while *.ppd
  // leaves out d.ppd.bak because the match must reach the end of the name.
  const Case cases[] = {
      {u"*.ppd", {u"a.ppd", u"b.PPD"}},
      {u"?.PPD", {u"a.ppd", u"b.PPD"}},
      {u"*.*", {u".", u"..", u"a.ppd", u"b.PPD", u"c.txt", u"d.ppd.bak", u"readme"}},
      {u"*ppd*", {u"a.ppd", u"b.PPD", u"d.ppd.bak"}},
      {u"README", {u"readme"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(folder + c.pattern), c.names) << platform::NativePath(c.pattern);

  WIN32_FIND_DATAW data{};
  HANDLE search = FindFirstFileW((folder + u"c.txt").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  FindClose(search);
}

TEST(FileSearch, NothingFoundAndMissingFolderAreTold) {
  testsupport::TempMachineDirectory machine;
  std::filesystem::create_directories(machine.Path("empty"));
  WIN32_FIND_DATAW data{};
  EXPECT_EQ(FindFirstFileW((machine.WindowsPath("empty") + u"\\*.ppd").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFileW((machine.WindowsPath("missing") + u"\\*").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

}  // namespace
