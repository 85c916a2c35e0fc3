// The area logs: written only while the area's switch is on, into a file
// of the user's private folder that no name can move elsewhere.
#include "outside/Brannel/Logger.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "outside/Brannel/RegistryKey.h"
#include "platform/MachineDirectory.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

// GoogleTest constructs a new fixture object for each test, so each one starts with its own
// temporary machine and no switch or log file carries over.
class LoggerTest : public ::testing::Test {
 protected:
  // The ASSERT macros return from this helper alone, not from the calling test, which would go on
  // with the switch unset after a failure.
  void SetSwitch(const char16_t* area, LONG value) {
    RegistryKey key;
    ASSERT_TRUE(key.CreateRegistryKey(HKEY_LOCAL_MACHINE, CQString(u"Software\\Qelvo\\Logging")));
    ASSERT_EQ(key.SetLongValue(CQString(area), value), ERROR_SUCCESS);
  }
  // ReadFile is given a path relative to the machine's root, so the absolute path of the log file
  // is converted first.
  std::string Read(const char* name) {
    return m_machine.ReadFile(
        std::filesystem::relative(platform::CurrentUserFolder() / "logs" / name, m_machine.Root()).string());
  }

  testsupport::TempMachineDirectory m_machine;
};

TEST_F(LoggerTest, AnAreaLogsOnlyWhileItsSwitchIsOn) {
  Logger logger;
  EXPECT_FALSE(logger.IsLoggingEnabledW(CQString(u"LDAP")));
  // The logger already exists when the switch is set and still sees it, so the answer is not fixed
  // at construction. A value of 0, an absent value and an empty area name all count as off.
  SetSwitch(u"LDAP", 1);
  SetSwitch(u"Other", 0);
  EXPECT_TRUE(logger.IsLoggingEnabledW(CQString(u"LDAP")));
  EXPECT_FALSE(logger.IsLoggingEnabledW(CQString(u"Other")));
  EXPECT_FALSE(logger.IsLoggingEnabledW(CQString(u"Absent")));
  EXPECT_FALSE(logger.IsLoggingEnabledW(CQString()));
}

TEST_F(LoggerTest, TheFileTakesTheHeaderAndTheMessagesAsGiven) {
  {
    Logger logger;
    // With no file open the message is dropped, not kept for later: "lost" does not appear in the
    // text compared below.
    logger.LogMessage(u"before the file (%s)\r\n", CQString(u"lost"));
    ASSERT_TRUE(logger.OpenFile(CQString(u"Trace.txt"), CQString(u"Generating PDL")));
    // The argument holds a %s of its own, which must come out literally, and U+017C, which is
    // written as the UTF-8 bytes C5 BC.
    logger.LogMessage(u"name (%s)\r\n", CQString(u"%s \u017c"));
  }
  {
    // The first logger is gone by now. Opening the same name again appends the new header after
    // the earlier lines instead of truncating the file.
    Logger again;
    ASSERT_TRUE(again.OpenFile(CQString(u"Trace.txt"), CQString(u"Second")));
  }
  EXPECT_EQ(Read("Trace.txt"), "Generating PDL\r\nname (%s \xC5\xBC)\r\nSecond\r\n");
  // Masking with perms::all leaves the nine read, write and execute bits, which must equal 0600:
  // nothing for group or others.
  const auto perms = std::filesystem::status(platform::CurrentUserFolder() / "logs" / "Trace.txt").permissions();
  EXPECT_EQ(perms & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(LoggerTest, NamesThatLeaveTheFolderAreRefused) {
  for (const char16_t* name : {u"", u".", u"..", u"../escape.txt", u"sub/file.txt", u"..\\escape.txt",
                               u"C:\\Windows\\x.txt"}) {
    Logger logger;
    EXPECT_FALSE(logger.OpenFile(CQString(name), CQString(u"header"))) << CQString(name).ToUtf8();
    EXPECT_FALSE(logger.IsFileOpen());
  }
  // This is where "../escape.txt" would have landed, one level above the logs folder.
  EXPECT_FALSE(std::filesystem::exists(platform::CurrentUserFolder() / "escape.txt"));
  // A link put in the file's place is not followed.
  const std::filesystem::path folder = platform::CurrentUserFolder() / "logs";
  std::filesystem::create_directories(folder);
  // The target does not exist, so an open that followed the link would create it; its absence
  // afterwards shows that the link was refused before anything was written.
  std::filesystem::create_symlink(m_machine.Path("target.txt"), folder / "Linked.txt");
  Logger logger;
  EXPECT_FALSE(logger.OpenFile(CQString(u"Linked.txt"), CQString(u"header")));
  EXPECT_FALSE(std::filesystem::exists(m_machine.Path("target.txt")));
}

}  // namespace
