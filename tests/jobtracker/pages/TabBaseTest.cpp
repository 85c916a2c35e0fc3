// The per-printer temporary path of a tab page.
#include "jobtracker/pages/TabBase.h"

#include <gtest/gtest.h>

#include "jobtracker/pages/PlaceholderPage.h"
#include "jobtracker/tracker/TrackerPages.h"
#include "platform/MachineDirectory.h"
#include "platform/TextConversion.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

std::string Narrow(const CQString& text) { return platform::Utf16ToUtf8(text.View()); }

TEST(TabBaseTest, EachCharacterAFileNameCannotHoldIsRemoved) {
  // Each character to remove is put in the middle and at the end, as in "Of:fice:", so a cleaner
  // that dropped just the first match would leave the second one behind and fail.
  for (char16_t removed : std::u16string(u" :*?<>\"|\\/")) {
    const std::u16string name = std::u16string(u"Of") + removed + u"fice" + removed;
    EXPECT_EQ(Narrow(jobtracker::CleanPrinterNameForPath(CQString(name))), "Office") << static_cast<int>(removed);
  }
  // A share name loses its backslashes and its blank, so what is left is one folder name and not a
  // path of several.
  EXPECT_EQ(Narrow(jobtracker::CleanPrinterNameForPath(CQString(u"\\\\srv\\Office A"))), "srvOfficeA");
  // Letters outside ASCII, the hyphen, underscore, parentheses and dot have to stay, as two
  // printers would otherwise share a folder more easily.
  const CQString kept(u"B\u00fcro-2_(a).x");
  EXPECT_EQ(Narrow(jobtracker::CleanPrinterNameForPath(kept)), Narrow(kept));
}

TEST(TabBaseTest, PathLiesInTheUsersPrivateTemporaryFolder) {
  testsupport::TempMachineDirectory machine;
  PlaceholderPage page(jobtracker::kStatusPageId, nullptr, nullptr, CQString(u"\\\\srv\\Office A"));
  const std::u16string expected = platform::WindowsPath(platform::CurrentUserTempFolder()) + u"\\srvOfficeA";
  EXPECT_EQ(Narrow(page.TempPath()), platform::Utf16ToUtf8(expected));
  // The folder "users" has to begin one separator behind the machine's root, which ties the path
  // to this test's own directory.
  EXPECT_EQ(page.TempPath().View().find(u"users"), platform::WindowsPath(machine.Root()).size() + 1);
}

TEST(TabBaseTest, NoTemporaryFolderGivesNoPath) {
  // A null value unsets the variable, so no temporary folder can be derived from it while the page
  // is made.
  testsupport::ScopedEnvironment noMachine(platform::kMachineDirectoryVariable, nullptr);
  PlaceholderPage page(jobtracker::kStatusPageId, nullptr, nullptr, CQString(u"Office"));
  EXPECT_TRUE(page.TempPath().IsEmpty());
}

}  // namespace
