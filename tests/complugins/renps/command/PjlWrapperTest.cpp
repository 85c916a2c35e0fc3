// The PJL wrapper that the dispatcher writes for the families that need it
// (8431, 8434), the order of the stream at BEGINSTREAM, and names from
// outside in its lines: whatever a document, user or saved-job name holds,
// each PJL command stays one line and only the wrapper's own universal exit
// language sequences reach the stream.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <optional>

#include "outside/Brannel/CodePageConversion.h"
#include "platform/WinError.h"
#include "tests/complugins/renps/command/CommandJob.h"
#include "tests/support/PrinterStreamLines.h"
#include "tests/support/SavedJobSettings.h"
#include "tests/support/ScopedEnvironment.h"

namespace commandtest {
namespace {

// Drives a CommandJob through the injection points and reads the stream it has collected. Each
// test chooses a family, edits the model and gives the settings before the points run, then picks
// the PJL lines out with LinesStartingWith and their values with QuotedPjlValue. The job remembers
// what it has sent, so a second pass over the same points does not repeat the wrapper. The last
// test feeds in a name full of quotes, control characters and double-byte text, and decodes the
// result from CP932 to compare it with the input.
constexpr AttributeBytesFeatureId kFeatureJobName = 1015;
constexpr AttributeBytesFeatureId kFeatureUserNameOverride = 1014;
constexpr AttributeBytesFeatureId kFeatureSavedJobName = 65;
constexpr const char* kUel = "\x1b%-12345X";

// Turns on the printer's principal names (device setting 1163), under
// which the job asks for its host login line.
void TurnOnHostLogin(CommandJob& job) {
  // The setting is spliced in as text: the opening of the array is replaced by itself plus one
  // entry. The entry ends in a comma, so the model's array must already hold another one. The
  // tests call this before the job starts.
  job.EditModel("\"deviceSettings\": [", "\"deviceSettings\": [\n    { \"id\": 1163, \"boolean\": true },");
}

// The lines that start with the head, a universal exit language sequence
// before it left out.
std::vector<std::string> LinesStartingWith(const std::string& stream, const std::string& head) {
  std::vector<std::string> found;
  for (std::string line : testsupport::PrinterStreamLines(stream)) {
    // The wrapper puts the exit sequence and its first command on one line, ESC%-12345X@PJL JOB
    // NAME. Without this cut the head would not be found at position 0.
    if (line.rfind(kUel, 0) == 0) line.erase(0, std::string(kUel).size());
    if (line.rfind(head, 0) == 0) found.push_back(line);
  }
  return found;
}

TEST(PjlWrapper, BeginStreamWritesTicketWrapperMarkerAndProductCommandInOrder) {
  CommandJob job;
  job.SetFamily(8434);
  job.SetStreamStartStandIns("%%TicketMarker\n", false);
  AttributeBytesRawList settings;
  settings.AddStringValue(kFeatureJobName, CQString(u"Quarterly"));
  job.Start(settings);

  DWORD result = 0;
  ASSERT_EQ(job.Command(PSINJECT_BEGINSTREAM, result), S_OK);
  EXPECT_EQ(result, ERROR_SUCCESS);
  // The ticket text comes ahead of the exit sequence, and the language switch is the last PJL line
  // before %!PS. After that line the printer reads PostScript, so a PJL command placed later would
  // not be taken as one.
  EXPECT_EQ(job.Stream(), std::string("%%TicketMarker\n") + kUel +
                              "@PJL JOB NAME = \"Quarterly\"\n"
                              "@PJL ENTER LANGUAGE = POSTSCRIPT\n"
                              "%!PS\n%%QLVbegin\n"
                              "%%QlvBeginStream\n");

  job.ClearStream();
  ASSERT_EQ(job.Command(PSINJECT_PSADOBE, result), S_OK);
  EXPECT_EQ(job.Stream(), "%%QLVend\n");
  job.ClearStream();
  // These points lie between the start and the end of the stream. The wrapper's closing part must
  // wait for ENDSTREAM, or the printer would leave PostScript in the middle of the job.
  job.RunPoints({PSINJECT_BEGINPROLOG, PSINJECT_BEGINSETUP, PSINJECT_ENDSETUP, PSINJECT_BEGINPAGESETUP,
                 PSINJECT_ENDPAGESETUP, PSINJECT_SHOWPAGE, PSINJECT_TRAILER, PSINJECT_EOF});
  EXPECT_EQ(job.Stream(), "") << "nothing between the start and the end of the stream";
  ASSERT_EQ(job.Command(PSINJECT_ENDSTREAM, result), S_OK);
  EXPECT_EQ(result, ERROR_SUCCESS);
  // The first exit sequence leaves PostScript so that EOJ is read as PJL; the second ends the PJL
  // part.
  EXPECT_EQ(job.Stream(), std::string(kUel) + "@PJL EOJ\n" + kUel);

  job.ClearStream();
  job.RunPoints({PSINJECT_BEGINSTREAM, PSINJECT_ENDSTREAM});
  EXPECT_EQ(job.Stream().find("@PJL"), std::string::npos) << "each record goes once";
}

TEST(PjlWrapper, WithoutAWorkflowTicketTheStreamStartsWithTheWrapper) {
  CommandJob job;
  job.SetFamily(8431);
  job.Start();
  job.RunPoints({PSINJECT_BEGINSTREAM});
  // A reverse search from position 0 can match at the start alone, so this reads as "starts with".
  EXPECT_EQ(job.Stream().rfind(kUel, 0), 0u);
}

TEST(PjlWrapper, JobNameLineHostLoginAndLanguage) {
  // The name has 49 characters. Cut to 40 it ends in the first digit of its last group, which
  // shows that the cut falls at a count and not at a hyphen.
  const std::u16string longName = u"Saved-0123456789-0123456789-0123456789-0123456789";
  struct Case {
    const char* what;
    AttributeBytesRawList settings;
    std::function<void(CommandJob&)> machine;
    std::optional<std::string> jobName;
    bool hostLogin;
    int enterLanguage;
  };
  AttributeBytesRawList savedElement;
  savedElement.AddStringValue(kFeatureSavedJobName, CQString(longName));
  AttributeBytesRawList saved = testsupport::SavedJobSettings(7900, 5532, savedElement);
  // Both names are present here and the saved job's own must win. In savedWithoutName the element
  // is empty, so the ordinary job name steps in.
  saved.AddStringValue(kFeatureJobName, CQString(u"Ignored"));
  AttributeBytesRawList named;
  named.AddStringValue(kFeatureJobName, CQString(u"Plain"));
  AttributeBytesRawList savedWithoutName = testsupport::SavedJobSettings(7900, 5532, AttributeBytesRawList());
  savedWithoutName.AddStringValue(kFeatureJobName, CQString(u"Fallback"));
  // The same settings serve two rows, with and without the device setting, so a user name alone
  // must not produce the login line.
  AttributeBytesRawList login = named;
  login.AddStringValue(kFeatureUserNameOverride, CQString(u"walker"));
  auto none = [](CommandJob&) {};
  const Case cases[] = {
      {"saved job: its name cut to 40", saved, none, "Saved-0123456789-0123456789-0123456789-0", false, 1},
      {"saved job without a name: the job name", savedWithoutName, none, "Fallback", false, 1},
      {"normal job", named, none, "Plain", false, 1},
      {"host login asked for", login, TurnOnHostLogin, "Plain", true, 1},
      {"host login not asked for", login, none, "Plain", false, 1},
      {"product M147 enters the language in its own header", named,
       [](CommandJob& job) { job.EditModel("\"productCode\": \"M130\"", "\"productCode\": \"M147\""); }, "Plain", false,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CommandJob job;
    job.SetFamily(8434);
    // The model is edited before the job starts, so that the job begins with the changed printer.
    c.machine(job);
    job.Start(c.settings);
    // PSADOBE runs as well, so a language line written at that point would be counted along with
    // the one at BEGINSTREAM.
    job.RunPoints({PSINJECT_BEGINSTREAM, PSINJECT_PSADOBE});
    const std::string stream = job.Stream();
    const std::vector<std::string> names = LinesStartingWith(stream, "@PJL JOB NAME");
    // A failed ASSERT ends the test here, which protects the access to names[0] below.
    ASSERT_EQ(names.size(), 1u) << stream;
    EXPECT_EQ(testsupport::QuotedPjlValue(names[0], "@PJL JOB NAME = "), c.jobName);
    const std::vector<std::string> logins = LinesStartingWith(stream, "@PJL SET HOSTLOGINNAME");
    EXPECT_EQ(logins.size(), c.hostLogin ? 1u : 0u);
    // The count above is an EXPECT and lets the test go on, so the list is checked again before
    // its first element is read.
    if (c.hostLogin && !logins.empty()) {
      EXPECT_EQ(testsupport::QuotedPjlValue(logins[0], "@PJL SET HOSTLOGINNAME="), "walker");
    }
    EXPECT_EQ(LinesStartingWith(stream, "@PJL ENTER LANGUAGE").size(), static_cast<size_t>(c.enterLanguage));
  }
}

// CP932 bytes as UTF-16, through the C library's iconv.
std::u16string FromCp932(const std::string& bytes) {
  // Naming the byte order keeps iconv from putting a byte order mark before the text, which would
  // spoil the comparison by prefix.
  iconv_t converter = iconv_open("UTF-16LE", "CP932");
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in = bytes;
  // A CP932 character takes one or two bytes and gives one UTF-16 unit, so one unit per byte is
  // enough. The extra unit keeps the buffer from being empty.
  std::u16string out(bytes.size() + 1, u'\0');
  char* pIn = in.data();
  size_t inLeft = in.size();
  char* pOut = reinterpret_cast<char*>(out.data());
  size_t outLeft = out.size() * sizeof(char16_t);
  const size_t converted = iconv(converter, &pIn, &inLeft, &pOut, &outLeft);
  iconv_close(converter);
  EXPECT_NE(converted, static_cast<size_t>(-1)) << "not CP932";
  // The unused tail is dropped. For three bytes, a pair and a single, the buffer has 4 units; two
  // are written, 4 bytes stay unused, and the size becomes 4 - 2 = 2.
  out.resize(out.size() - outLeft / sizeof(char16_t));
  return out;
}

std::u16string WithoutDropped(const std::u16string& name) {
  std::u16string kept;
  for (char16_t unit : name) {
    // Tab, CR, LF and escape all fall under the test against 0x20. The printable rest of a forged
    // sequence, such as %-12345X@PJL EOJ, is kept as harmless text within the quotes.
    if (unit != u'"' && unit >= 0x20 && unit != 0x7F) kept.push_back(unit);
  }
  return kept;
}

TEST(PjlWrapper, HostileNamesStayInsideTheirLines) {
  testsupport::ScopedEnvironment ansi(brannel::ANSI_CODE_PAGE_VARIABLE, "932");
  // "\u8868" is 0x95 0x5C in CP932: a trail byte that is a backslash.
  // Job names are cut to 32 characters before they are made safe: what
  // must be kept comes first.
  std::u16string hostile = u"(p)\\b\u8868Q\"t\rCR\nLF\x1b%-12345X@PJL EOJ\u8868x";
  while (hostile.size() < 300) hostile += u"\u8868a";
  // The opening text has 34 units and each pass adds two, so the loop stops at exactly 300. The
  // first 32 units end with the J of the embedded EOJ, so a cut at 32 still carries the whole
  // forged command into the cleaning.
  hostile.resize(300);
  const std::u16string kept = WithoutDropped(hostile);

  struct Case {
    const char* what;
    const char* head;
    std::function<void(AttributeBytesRawList&, CommandJob&)> give;
  } cases[] = {
      {"document name", "@PJL JOB NAME = ",
       [&](AttributeBytesRawList&, CommandJob& job) {
         AttributeBytesRawList normal;
         normal.AddOptionValue(36, 7890);
         job.Start(normal);
         // The settings carry no job name, so the name in the state is what the line has to use.
         // It is set before BEGINSTREAM runs.
         job.State().SetItem(QOEMPDEV_ITEM_DOCUMENT_NAME, CQString(hostile));
       }},
      {"job name", "@PJL JOB NAME = ",
       [&](AttributeBytesRawList& settings, CommandJob& job) {
         settings.AddStringValue(kFeatureJobName, CQString(hostile));
         job.Start(settings);
       }},
      {"saved-job name", "@PJL JOB NAME = ",
       [&](AttributeBytesRawList&, CommandJob& job) {
         AttributeBytesRawList element;
         element.AddStringValue(kFeatureSavedJobName, CQString(hostile));
         job.Start(testsupport::SavedJobSettings(7900, 5532, element));
       }},
      {"user name", "@PJL SET HOSTLOGINNAME=",
       [&](AttributeBytesRawList& settings, CommandJob& job) {
         TurnOnHostLogin(job);
         settings.AddStringValue(kFeatureUserNameOverride, CQString(hostile));
         job.Start(settings);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CommandJob job;
    job.SetFamily(8434);
    AttributeBytesRawList settings;
    c.give(settings, job);
    job.RunPoints({PSINJECT_BEGINSTREAM});
    const std::string stream = job.Stream();
    // BEGINSTREAM alone writes one exit sequence; the two of ENDSTREAM are not reached here. A
    // second escape could therefore come from the name alone.
    EXPECT_EQ(std::count(stream.begin(), stream.end(), '\x1b'), 1) << "only the wrapper's own UEL";
    const std::vector<std::string> lines = LinesStartingWith(stream, c.head);
    ASSERT_EQ(lines.size(), 1u) << "one line for the command";
    EXPECT_EQ(LinesStartingWith(stream, "@PJL EOJ").size(), 0u) << "no line of the name's own";
    const std::optional<std::string> value = testsupport::QuotedPjlValue(lines[0], c.head);
    ASSERT_TRUE(value.has_value()) << lines[0];
    EXPECT_LE(value->size(), 255u);
    const std::u16string decoded = FromCp932(*value);
    EXPECT_FALSE(decoded.empty());
    // The four names may be cut at different lengths, so the decoded text is compared with an
    // equally long beginning of the cleaned name.
    EXPECT_EQ(kept.compare(0, decoded.size(), decoded), 0) << "the name less the dropped characters, cut";
    EXPECT_EQ(decoded.rfind(u"(p)\\b\u8868Q", 0), 0u) << "brackets and backslashes are kept";
  }
}

}  // namespace
}  // namespace commandtest
