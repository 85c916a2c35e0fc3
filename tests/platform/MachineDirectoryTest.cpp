/*
 * Checks how names and paths map to the file system: a name of any content becomes one component
 * inside its folder and decodes back, separators convert in both directions, and the user's folder
 * is closed to other accounts.
 */
#include "platform/MachineDirectory.h"

#include <gtest/gtest.h>

#include "tests/support/TempMachineDirectory.h"

namespace {

TEST(MachineDirectory, EncodedNamesNeverLeaveTheirFolder) {
  testsupport::TempMachineDirectory machine;
  const std::u16string names[] = {u"../../etc/passwd", u"..", u".", u"a\\b/c", u"line\nbreak\x01",
                                  u"", u"Office Printer (2nd floor)", u"\u017Cółw"};
  for (const auto& name : names) {
    std::string component = platform::EncodeNameComponent(name);
    EXPECT_EQ(component.find('/'), std::string::npos);
    EXPECT_EQ(component.find('\\'), std::string::npos);
    // Not a single dot may remain, which rules out "." and ".." as components.
    EXPECT_EQ(component.find('.'), std::string::npos);
    // Where char is signed, the UTF-8 bytes of the last name would be negative and fail without
    // the cast.
    for (char c : component) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
    std::filesystem::path inside = platform::PrintersFolder() / component;
    EXPECT_EQ(inside.parent_path(), platform::PrintersFolder());
    // Reading back the exact name also means that two different names cannot end up in the same
    // folder.
    EXPECT_EQ(platform::DecodeNameComponent(component), name);
  }
}

TEST(MachineDirectory, PathsConvertBetweenWindowsAndNativeForms) {
  EXPECT_EQ(platform::NativePath(u"\\tmp\\m\\spool\\drivers\\x64\\3\\Coldra.dll"),
            std::filesystem::path("/tmp/m/spool/drivers/x64/3/Coldra.dll"));
  EXPECT_EQ(platform::WindowsPath("/tmp/m/a b"), u"\\tmp\\m\\a b");
}

TEST(MachineDirectory, UserFolderIsPrivate) {
  testsupport::TempMachineDirectory machine;
  auto folder = platform::CurrentUserTempFolder();
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  auto perms = std::filesystem::status(platform::CurrentUserFolder()).permissions();
  // The mask drops the owner's bits: mode 0700 passes, while 0750 leaves the group's bits and
  // fails.
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
}

}  // namespace
