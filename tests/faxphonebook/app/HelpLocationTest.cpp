// Where the online help opens, for formats of every kind: web addresses by
// the internet check, absolute paths of existing regular files, and nothing
// for every other form.
#include "faxphonebook/app/HelpLocation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TempMachineDirectory.h"

namespace {

constexpr char16_t kTopic[] = u"wi_fax_phonebook";

// Each row gives a format, whether there is internet access, and the expected action and location.
// The topic takes the place of %s: in the row with %s.htm?x=%d the location ends in
// wi_fax_phonebook.htm?x=%d, so other percent sequences such as %d or %20 stay as they are. A web
// address with an empty host, a space or a line break gives Nothing.
TEST(HelpLocationTest, FormatToWhatOpens) {
  testsupport::TempMachineDirectory machine;
  // The unnamed stream closes at the end of the statement, so the file is complete before a row
  // asks for it. missing.htm is never made, and folder exists but is no regular file.
  std::ofstream(machine.Path("help.htm")) << "help";
  std::filesystem::create_directories(machine.Path("folder"));
  const std::u16string file = machine.WindowsPath("help.htm");
  const std::u16string missing = machine.WindowsPath("missing.htm");
  const std::u16string folder = machine.WindowsPath("folder");

  const struct {
    std::u16string format;
    bool internet;
    HelpAction action;
    std::u16string location;
  } cases[] = {
      {u"http://h/%s", true, HelpAction::Open, u"http://h/wi_fax_phonebook"},
      {u"http://h/%s", false, HelpAction::NeedsInternet, u"http://h/wi_fax_phonebook"},
      {u"HTTPS://h/%s", false, HelpAction::NeedsInternet, u"HTTPS://h/wi_fax_phonebook"},
      {u"https://h/a%20b/%s", true, HelpAction::Open, u"https://h/a%20b/wi_fax_phonebook"},
      {u"https://h/%s.htm?x=%d", true, HelpAction::Open, u"https://h/wi_fax_phonebook.htm?x=%d"},
      {u"http:///%s", true, HelpAction::Nothing, u""},
      {u"http://h/a b/%s", true, HelpAction::Nothing, u""},
      {u"http://h/\n%s", true, HelpAction::Nothing, u""},
      {file, true, HelpAction::Open, file},
      {file, false, HelpAction::Open, file},
      {missing, true, HelpAction::Nothing, u""},
      {folder, true, HelpAction::Nothing, u""},
      {u"help.htm", true, HelpAction::Nothing, u""},
      {u"file:" + file, true, HelpAction::Nothing, u""},
      {u"javascript:alert(%s)", true, HelpAction::Nothing, u""},
      {u"%s%n%s", true, HelpAction::Nothing, u""},
      {u"cmd /c %s", true, HelpAction::Nothing, u""},
      {u"", true, HelpAction::Nothing, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CQString(c.format).ToUtf8());
    const HelpLocation help = ResolveHelpLocation(CQString(c.format), kTopic, c.internet);
    EXPECT_EQ(help.action, c.action);
    // The location counts in every row: NeedsInternet still carries the finished address, while
    // Nothing has to leave it empty.
    EXPECT_EQ(help.location, CQString(c.location));
  }
}

}  // namespace
