// The job settings file's keys of the document job: the names a client
// gives a job, written with escapes so that any byte can be given, and the
// numbers, each refused with its line when out of range, and the job
// annotation's client job parameters.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/PrinterDdi.h"
#include "tools/DriverHost/HostError.h"
#include "tools/DriverHost/JobSettings.h"

namespace {

using driverhost::ParseJobSettings;

// A settings text that is refused, and a piece of the refusal's message.
struct Refusal {
  // A complete settings text with its own line ends, because the line number in the expected
  // message counts them.
  const char* text;
  // Searched for inside the message, so a row needs no more than the start: the source name, the
  // line and the opening words of the complaint.
  const char* expected;
};

// Parses under the source name "job", which is why the expected pieces begin with "job:" and a
// line number. An exception of another type is not caught here and fails the test.
void ExpectRefused(const Refusal& refusal) {
  try {
    ParseJobSettings(refusal.text, "job");
    // Reached when the parser returns instead of throwing. The failure is not fatal, so the
    // caller's loop still tries its remaining rows.
    ADD_FAILURE() << "taken: " << refusal.text;
  } catch (const driverhost::HostError& error) {
    EXPECT_NE(std::string(error.what()).find(refusal.expected), std::string::npos) << error.what();
  }
}

// Each value is written under both document-name and owner, to show that the two keys decode text
// the same way.
TEST(JobSettingsTest, TextValuesTakeByteEscapesAndKeepOtherBackslashes) {
  struct Case {
    // The value as it stands in the file. The C++ literal takes one level of backslashes away
    // first, so "\\x0d" here is the four characters \x0d there.
    const char* value;
    std::u16string expected;
  };
  // An escape is \x with two hex digits, or a doubled backslash. "\\x.exe" has no hex digit after
  // the x and "\\x4" has one, so both stay as written. The three escaped bytes E3 82 BD are
  // decoded together as UTF-8 and give the single character U+30BD.
  const Case cases[] = {
      {"plain name", u"plain name"},
      {"line\\x0d\\x0aend", u"line\r\nend"},
      {"\\x1b%-12345X", u"\x1b%-12345X"},
      {"back\\\\slash", u"back\\slash"},
      // A backslash that starts no escape is itself, as in a Windows path.
      {"C:\\Apps\\x.exe", u"C:\\Apps\\x.exe"},
      {"end\\", u"end\\"},
      {"\\x4", u"\\x4"},
      // Escaped bytes are UTF-8 like the rest.
      {"\\xE3\\x82\\xBD", u"\u30BD"},
  };
  // The line end follows the value directly, so the case ending in a backslash also shows that it
  // does not join the owner line to the one before.
  for (const Case& c : cases) {
    const driverhost::JobSettings settings =
        ParseJobSettings(std::string("document-name = ") + c.value + "\nowner = " + c.value + "\n", "job");
    EXPECT_EQ(settings.documentName, c.expected) << c.value;
    EXPECT_EQ(settings.owner, c.expected) << c.value;
  }
}

// Accepted values sit on the edges of their ranges, and the refusals further down go one step past
// them.
TEST(JobSettingsTest, TheDocumentJobsNumbersAndTheirRanges) {
  // The file holds a\\b, which reads as a\b: client-job-data takes the same escapes as the names.
  const driverhost::JobSettings settings = ParseJobSettings(
      "job-id = 0\nreset-dc-before-page = 9999\nduplex = short-edge\nclient-job-data = L49=1;S30=a\\\\b\n", "job");
  EXPECT_EQ(settings.jobId, 0u);
  EXPECT_EQ(settings.resetDcBeforePage, 9999u);
  EXPECT_EQ(settings.duplex, DMDUP_HORIZONTAL);
  EXPECT_EQ(settings.clientJobData, u"L49=1;S30=a\\b");
  // An absent key leaves the optional empty, so a job id of 0 stays distinct from no job id.
  EXPECT_FALSE(ParseJobSettings("", "job").jobId.has_value());
  // 2^32 - 1, the largest 32-bit number; 4294967296 is refused below.
  EXPECT_EQ(ParseJobSettings("job-id = 4294967295\n", "job").jobId, 4294967295u);
  // Semicolons separate the inner lists and spaces the calls within one. "none" gives an empty
  // inner list that keeps its position, so StretchBlt lands in the fourth. The doubled space and
  // the space before a semicolon add nothing.
  const std::vector<std::vector<ULONG>> drawing{
      {INDEX_DrvTextOut, INDEX_DrvFillPath}, {INDEX_DrvQueryDeviceSupport}, {}, {INDEX_DrvStretchBlt}};
  EXPECT_EQ(ParseJobSettings("page-drawing = TextOut  FillPath;QueryDeviceSupport ; none; StretchBlt\n", "job")
                .pageDrawing,
            drawing);
  EXPECT_TRUE(ParseJobSettings("", "job").pageDrawing.empty());
  EXPECT_FALSE(ParseJobSettings("", "job").fitToPaper.has_value());
  // The words are paper, percentage and placement. A3 gives 297 by 420 millimetres, 1000 is the
  // largest percentage taken, and bottom-right is stored as 2.
  const auto fit = ParseJobSettings("fit-to-paper = a3  1000 bottom-right\n", "job").fitToPaper;
  ASSERT_TRUE(fit.has_value());
  EXPECT_EQ(
      std::make_tuple(fit->widthMillimetres, fit->lengthMillimetres, fit->paperValue, fit->percent, fit->placement),
      std::make_tuple(297, 420, 6437, 1000, 2));
  // "fit" is stored as 0 per cent, a value no number can produce because a written 0 is refused.
  // Without a placement word the placement is 0.
  const auto fitted = ParseJobSettings("fit-to-paper = a5 fit\n", "job").fitToPaper;
  ASSERT_TRUE(fitted.has_value());
  EXPECT_EQ(std::make_tuple(fitted->widthMillimetres, fitted->paperValue, fitted->percent, fitted->placement),
            std::make_tuple(148, 6438, 0, 0));

  const Refusal refusals[] = {
      {"job-id = 4294967296\n", "job:1: job-id is a number"},
      {"page-drawing = TextOut; Escape\n", "job:1: page-drawing is a list"},
      {"page-drawing = TextOut;;FillPath\n", "job:1: page-drawing is a list"},
      {"page-drawing = textout\n", "job:1: page-drawing is a list"},
      {"page-drawing =\n", "job:1: page-drawing is a list"},
      {"fit-to-paper = letter fit\n", "job:1: fit-to-paper is a3, a4 or a5"},
      {"fit-to-paper = a4\n", "job:1: fit-to-paper is a3, a4 or a5"},
      {"fit-to-paper = a4 0\n", "job:1: fit-to-paper is a3, a4 or a5"},
      {"fit-to-paper = a4 1001\n", "job:1: fit-to-paper is a3, a4 or a5"},
      {"fit-to-paper = a4 75 middle\n", "job:1: fit-to-paper is a3, a4 or a5"},
      {"fit-to-paper = a4 75 centre 2\n", "job:1: fit-to-paper is a3, a4 or a5"},
      {"\njob-id = 1x\n", "job:2: job-id is a number"},
      {"reset-dc-before-page = 0\n", "job:1: reset-dc-before-page is a page number"},
      {"reset-dc-before-page = 10000\n", "job:1: reset-dc-before-page is a page number"},
      {"duplex = yes\n", "job:1: duplex is none, long-edge or short-edge"},
      {"owner = a\nowner = b\n", "job:2: \"owner\" is given more than once"},
  };
  for (const Refusal& refusal : refusals) ExpectRefused(refusal);
}

// The list is built in a fixed order: client-job-data first, then the text as S42, then the box as
// B43, with semicolons between them.
TEST(JobSettingsTest, AnnotationParametersJoinTheClientJobData) {
  struct Case {
    const char* text;
    std::u16string list;  // the parameter list attached to the job
  };
  // The five box numbers become 32-bit little-endian values in hex: 144 is 0x90 and is written
  // 90000000, and -1 is FFFFFFFF. Raw box bytes come out in upper case, and an empty value still
  // yields "B43=". A semicolon already ending client-job-data is not doubled.
  const Case cases[] = {
      {"", u""},
      {"annotation-text = Job (7) \\\\ a\\x0d\n", u"S42=Job (7) \\ a\r"},
      {"annotation-box = 144 36 9 72 72\n", u"B43=9000000024000000090000004800000048000000"},
      {"annotation-box = -1 +2 2147483647 -2147483648 0\n", u"B43=FFFFFFFF02000000FFFFFF7F0000008000000000"},
      {"annotation-box-bytes = 00fF10\n", u"B43=00FF10"},
      {"annotation-box-bytes =\n", u"B43="},
      {"client-job-data = L49=1\nannotation-text = \xE3\x82\xBD\nannotation-box-bytes = 01\n",
       u"L49=1;S42=\u30BD;B43=01"},
      {"client-job-data = L49=1;\nannotation-text = t\n", u"L49=1;S42=t"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(driverhost::ClientJobParameterList(ParseJobSettings(c.text, "job")), c.list) << c.text;
  }
  const driverhost::JobSettings settings =
      ParseJobSettings("job-identification = 10185\norientation = landscape\npages-per-sheet = 16\n", "job");
  EXPECT_EQ(settings.jobIdentification, 10185);
  // The count is stored as a value number. The three checked here fit 7240 plus the count's place
  // in the list 1, 2, 4, 6, 9, 16: 1 is at place 0, 6 at 3 and 16 at 5.
  EXPECT_EQ(settings.nup, 7245);
  EXPECT_EQ(ParseJobSettings("pages-per-sheet = 1\n", "job").nup, 7240);
  EXPECT_EQ(ParseJobSettings("pages-per-sheet = 6\n", "job").nup, 7243);
  EXPECT_EQ(settings.orientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(ParseJobSettings("orientation = portrait\n", "job").orientation, DMORIENT_PORTRAIT);

  // A semicolon in the annotation text would start another parameter in the joined list.
  // 2147483648 is one more than a signed 32-bit number holds, and 123 leaves half a byte over.
  // Both box keys fill B43, so giving the two together is refused at the second.
  const Refusal refusals[] = {
      {"annotation-text = a;S30=b\n", "job:1: annotation-text cannot hold"},
      {"annotation-box = 1 2 3 4\n", "job:1: annotation-box is five"},
      {"annotation-box = 1 2 3 4 5 6\n", "job:1: annotation-box is five"},
      {"annotation-box = 1 2 3 4 2147483648\n", "job:1: annotation-box is five"},
      {"annotation-box = 1 2 3 4 -\n", "job:1: annotation-box is five"},
      {"annotation-box = 1 2 3 4 5x\n", "job:1: annotation-box is five"},
      {"annotation-box-bytes = 123\n", "job:1: annotation-box-bytes is two"},
      {"annotation-box-bytes = zz\n", "job:1: annotation-box-bytes is two"},
      {"annotation-box = 1 2 3 4 5\nannotation-box-bytes = 01\n", "job:2: annotation-box and annotation-box-bytes"},
      {"job-identification = 0\n", "job:1: job-identification is a value number"},
      {"orientation = sideways\n", "job:1: orientation is portrait or landscape"},
      {"pages-per-sheet = 3\n", "job:1: pages-per-sheet is 1, 2, 4, 6, 9 or 16"},
      {"pages-per-sheet = 0\n", "job:1: pages-per-sheet is 1, 2, 4, 6, 9 or 16"},
  };
  for (const Refusal& refusal : refusals) ExpectRefused(refusal);
}

}  // namespace
