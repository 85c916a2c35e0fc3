// The job annotation through the SendPage hook of the loaded plug-in: the
// job's settings, the spooler's job record and the client job data of a
// real spooler job decide whether the page gets the block and where its
// box stands; the block holds the text as one string and reaches the
// stream before the core driver's SendPage.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "complugins/layout/LayoutFeatureManager.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/CodePageConversion.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/DriverLoadedContext.h"
#include "platform/Devmode.h"
#include "platform/Spooler.h"
#include "platform/SpoolerClientJobData.h"
#include "platform/WinError.h"
#include "tests/complugins/renps/hooks/HookTestJob.h"
#include "tests/support/PostScriptString.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/ScopedEnvironment.h"

namespace plugintest {
namespace {

using testsupport::RecordingCoreDdi;

constexpr LONG EVERY_PAGE = 10186;
constexpr LONG FIRST_SHEET = 10185;
// 2 by 0.5 inches, the baseline 1/8 inch above the box's lower edge.
constexpr char16_t BOX[] = u"B43=9000000024000000090000004800000048000000";
// A4 in points: 595.28 by 841.89.
constexpr long A4_WIDTH = 595;
// PostScript measures y upwards from the lower edge, so an origin at y = 842 is the top of a
// portrait page.
constexpr long A4_LENGTH = 842;

// The settings of a job, as the user-interface library stores them.
struct AnnotatedJob {
  // The defaults describe a job that gets a block on every page; a case names just the members it
  // changes, in the order declared here.
  LONG identification = EVERY_PAGE;
  LONG nup = 5001;
  std::optional<bool> booklet;
  LONG standardMargins = 8011;  // 8011: no standard margins, exact numbers
  LONG annotationMargin = 5001;
  bool fLandscape = false;
};

// What the block says, read back from the stream.
struct Block {
  long originX = 0, originY = 0;
  bool fTurned = false;
  std::string undo;
  long pad = 0, negativePad = 0, width = 0, negativeHeight = 0;
  long textX = 0, textY = 0;
  std::string text;
};

// Walks the block from front to back and gives up with no value when an expected piece is missing,
// so an empty result means either no block or one of another shape. The fixed offsets below are
// the lengths of the searched strings and must change with them.
std::optional<Block> ReadBlock(const std::string& stream) {
  const size_t start = stream.find("gsave\n\t initgraphics\n");
  if (start == std::string::npos) return std::nullopt;
  Block block;
  const std::string undoOpen = "{false} ifelse {} {";
  const size_t undoAt = stream.find(undoOpen, start);
  // The opening piece also contains "} ifelse", but a blank follows it there; the line feed in
  // this search makes it find the closing one.
  const size_t undoEnd = stream.find("} ifelse\n", undoAt);
  if (undoAt == std::string::npos || undoEnd == std::string::npos) return std::nullopt;
  block.undo = stream.substr(undoAt + undoOpen.size(), undoEnd - undoAt - undoOpen.size());
  // Skips the 9 characters of "} ifelse" and its line feed.
  const char* rest = stream.c_str() + undoEnd + 9;
  int used = 0;
  // The %n stores how far the scan got and is not counted in the result, so two numbers make a
  // full match.
  if (std::sscanf(rest, "\t %ld %ld translate\n\t %n", &block.originX, &block.originY, &used) != 2) return std::nullopt;
  rest += used;
  // Searching backwards from position 0 is a test for the beginning: the rotation counts only
  // directly after the translation.
  block.fTurned = std::string(rest).rfind("180 rotate", 0) == 0;
  const char* fill = std::strstr(rest, "setrgbcolor\n\t ");
  if (fill == nullptr || std::sscanf(fill + 14, "%ld %ld %ld %ld rectfill", &block.pad, &block.negativePad,
                                     &block.width, &block.negativeHeight) != 4) {
    return std::nullopt;
  }
  const char* move = std::strstr(fill, "setfont\n\t ");
  if (move == nullptr || std::sscanf(move + 10, "%ld %ld moveto", &block.textX, &block.textY) != 2) {
    return std::nullopt;
  }
  // Adding 8 passes "moveto", the line feed and the tab, and lands on the opening parenthesis
  // where the string reader starts.
  const size_t open = stream.find("moveto\n\t(", start);
  const auto text = testsupport::ReadPostScriptString(stream, open + 8);
  // The show operator must follow the string at once, which proves that the text is one string and
  // that no parenthesis in it closed it early.
  if (!text || stream.compare(text->end, 15, "show\n\tgrestore\n") != 0) return std::nullopt;
  block.text = text->bytes;
  return block;
}

class ProcessAnnotationTest : public HookTestJob {
 protected:
  // The spooler context is set through a static call and would outlast the fixture, so it is put
  // back for the tests that follow.
  ~ProcessAnnotationTest() override { DriverLoadedContext::SetSpoolerContext(false); }

  void Settings(const AnnotatedJob& job) {
    AttributeBytesRawList list;
    list.AddOptionValue(931, job.identification);
    list.AddOptionValue(215, job.nup);
    // An unset booklet is left out of the list altogether, which is a different input from a
    // stored false.
    if (job.booklet) list.AddBooleanValue(216, *job.booklet);
    list.AddOptionValue(311, job.standardMargins);
    list.AddOptionValue(717, job.annotationMargin);
    // The paper of the job's effective media: A4.
    list.AddOptionValue(751, 9685);
    // The paper size lies two levels down: attribute 164 in collection 210, which itself sits in
    // collection 477 of the job's list.
    AttributeBytesRawList media;
    media.AddPaperSizeValues(164, Dimension(2100, 6), Dimension(2970, 6));
    AttributeBytesRawList effective;
    effective.AddCollection(210, media);
    list.AddCollection(477, effective);
    StoreJobSettings(list);
    // Orientation is a public devmode member, not part of the stored list, and DM_ORIENTATION in
    // dmFields marks it as valid.
    Devmode().Public()->dmOrientation = job.fLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    Devmode().Public()->dmFields |= DM_ORIENTATION;
  }

  // Starts the document of a spooler job with the client job data.
  DWORD Begin(const AnnotatedJob& job, const std::u16string& clientJobData) {
    // Settings must be in the devmode before BeginDocument enables the device context with it.
    Settings(job);
    const DWORD jobId = BeginDocument(m_core, u"annotated");
    // Client job data hangs on a job id, so it can be set only once the job exists, which here is
    // after the StartDoc hook has run. An empty string leaves the job without any.
    if (jobId != 0 && !clientJobData.empty()) {
      EXPECT_EQ(platform::SetClientJobData(Printer(), jobId, clientJobData), static_cast<DWORD>(ERROR_SUCCESS));
    }
    return jobId;
  }

  // One page; what the plug-in wrote at its SendPage before the core
  // driver's.
  std::string Page() {
    EXPECT_TRUE(StartPage());
    // The mark is taken after StartPage, so output of that hook is not part of the result.
    const size_t before = Stream().size();
    size_t atCoreSendPage = std::string::npos;
    // The callback notes the length of the stream at the moment the core's SendPage is entered. An
    // equal length afterwards means that the plug-in wrote everything before that call.
    m_core.onCall = [&](const RecordingCoreDdi::Call& call) {
      if (call.iFunc == INDEX_DrvSendPage) atCoreSendPage = Stream().size();
    };
    EXPECT_TRUE(SendPage());
    // The callback refers to local variables of this method and must not outlive them.
    m_core.onCall = nullptr;
    EXPECT_NE(atCoreSendPage, std::string::npos) << "the core driver's SendPage was called";
    EXPECT_EQ(atCoreSendPage, Stream().size()) << "nothing is written after the core driver's SendPage";
    return Stream().substr(before);
  }

  // The pages of n that got a block.
  std::vector<DWORD> PagesWithBlock(DWORD n) {
    std::vector<DWORD> pages;
    for (DWORD page = 1; page <= n; ++page) {
      // Page runs for pages without a block too, so the plug-in's own page count keeps step with
      // this one.
      if (ReadBlock(Page())) pages.push_back(page);
    }
    return pages;
  }

  RecordingCoreDdi m_core;
};

TEST_F(ProcessAnnotationTest, GateFromTheJobsSettingsAndTheSpoolersRecord) {
  struct Case {
    const char* name;
    AnnotatedJob job;
    bool fSpooler;
    DWORD spooledPages;  // pages the spooler counted before rendering
    std::vector<DWORD> pages;
    DWORD lastPage;
  };
  // On 2-up paper the first sheet holds pages 1 and 2, so both get a block outside the spooler. In
  // the spooler, a 4-up job of 6 pages gets a single block on page 4, while a job of 1 page gets
  // it on page 1, as its page 4 never comes.
  const Case cases[] = {
      {"identification unset", {.identification = 5001}, false, 0, {}, 3},
      {"start sheet", {.identification = 10184}, false, 0, {}, 3},
      {"first sheet, 1-up", {.identification = FIRST_SHEET, .nup = 7240}, false, 0, {1}, 3},
      {"every page", {.identification = EVERY_PAGE}, false, 0, {1, 2, 3}, 3},
      {"2-up outside the spooler, first sheet", {.identification = FIRST_SHEET, .nup = 7241}, false, 0, {1, 2}, 4},
      {"4-up in the spooler, 6 pages", {.nup = 7242}, true, 6, {4}, 6},
      {"4-up in the spooler, 1 page", {.nup = 7242}, true, 1, {1}, 1},
      {"booklet in the spooler, first sheet", {.identification = FIRST_SHEET, .booklet = true}, true, 4, {1}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The context is set for every case, before the device context is enabled, so no case inherits
    // the value of the one before.
    DriverLoadedContext::SetSpoolerContext(c.fSpooler);
    const DWORD jobId = Begin(c.job, std::u16string(u"S42=Job 7;") + BOX);
    ASSERT_NE(jobId, 0u);
    // The spooler counts a page as the page ends.
    for (DWORD page = 0; page < c.spooledPages; ++page) {
      // These pages go straight to the spooler and not through the hooks: they raise the job's
      // page count but not the plug-in's.
      ASSERT_TRUE(StartPagePrinter(Printer()));
      ASSERT_TRUE(EndPagePrinter(Printer()));
    }
    EXPECT_EQ(PagesWithBlock(c.lastPage), c.pages);
    // The next round's Enable overwrites the DEVOBJ, so the old state has to be released first;
    // the new one starts counting at page 1 again.
    EndDocument();
  }
}

TEST_F(ProcessAnnotationTest, NoBlockWhenTheSpoolerCannotDescribeTheJob) {
  // The job's settings ask for a block on every page, so the unknown job is the only reason for
  // its absence.
  Settings({});
  ASSERT_TRUE(Enable(m_core));
  // A job id that names no job of the printer.
  ASSERT_TRUE(StartDoc(u"nowhere", 424242));
  EXPECT_EQ(Page(), "");
}

TEST_F(ProcessAnnotationTest, PlaceOfTheBox) {
  struct Case {
    const char* name;
    AnnotatedJob job;
    long originX, originY;
    bool fTurned;
    long pad;
    std::optional<bool> fUndo;  // the device turns the page itself; none: the layout's own question
  };
  // Landscape alone does not turn the box: with N-up unset it stays at (0, 842), while 1-up or a
  // booklet moves it to (595, 0), turned by 180 degrees. The wide margin changes the pad from 6 to
  // 11 in the landscape cases but not in portrait. An origin of -1 is a placeholder for cases with
  // standard margins, where it is computed in the loop.
  const Case cases[] = {
      {"portrait", {}, 0, A4_LENGTH, false, 6, false},
      {"portrait, wide margin asked", {.annotationMargin = 9621}, 0, A4_LENGTH, false, 6, false},
      {"landscape, 1-up", {.nup = 7240, .fLandscape = true}, A4_WIDTH, 0, true, 6, false},
      {"landscape, N-up unset", {.nup = 5001, .fLandscape = true}, 0, A4_LENGTH, false, 6, false},
      {"landscape, booklet", {.nup = 5001, .booklet = true, .fLandscape = true}, A4_WIDTH, 0, true, 6, std::nullopt},
      {"landscape, 1-up, wide margin", {.nup = 7240, .annotationMargin = 9621, .fLandscape = true}, A4_WIDTH, 0, true,
       11, false},
      {"landscape, unset, wide margin, standard margins",
       {.nup = 5001, .standardMargins = 5001, .annotationMargin = 9621, .fLandscape = true}, -1, -1, false, 11, false},
      {"portrait, standard margins", {.standardMargins = 8010}, -1, -1, false, 3, false},
      // This printer's family turns portrait 2-up pages on the device.
      {"portrait, 2-up", {.nup = 7241}, 0, A4_LENGTH, false, 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Begin(c.job, std::u16string(u"S42=Job 7;") + BOX), 0u);
    const std::string page = Page();
    const auto block = ReadBlock(page);
    ASSERT_TRUE(block.has_value()) << page;
    long originX = c.originX;
    long originY = c.originY;
    // Both 8010 and 5001 take this way; 8011 alone keeps the exact numbers of the table.
    if (c.job.standardMargins != 8011) {
      // Inside the model's margins of the paper.
      RECT margins{};
      // The paper goes in as 210000 by 297000, thousandths of a millimetre, and the margins come
      // back in points, ready to be compared with the origin.
      LayoutFeatureManager::GetMarginsForPaper(*State().m_pProductData, Printer(), Devmode().Public()->dmPaperSize,
                                               RECT{0, 0, 210000, 297000}, margins, 9);
      EXPECT_GT(margins.left + margins.top, 0) << "the model has margins for A4";
      originX = margins.left;
      // The top margin is subtracted because y grows upwards from the lower edge.
      originY = A4_LENGTH - margins.top;
    }
    EXPECT_EQ(block->originX, originX);
    EXPECT_EQ(block->originY, originY);
    EXPECT_EQ(block->fTurned, c.fTurned);
    EXPECT_EQ(block->pad, c.pad);
    EXPECT_EQ(block->negativePad, -c.pad);
    EXPECT_EQ(block->width, 144);
    EXPECT_EQ(block->negativeHeight, -36);
    EXPECT_EQ(block->textX, c.pad);
    // With a pad of 6, the box reaches from y = -6 down to -42 and the baseline lies 9 points
    // above that edge, at -33. Pads of 11 and 3 give -38 and -30.
    EXPECT_EQ(block->textY, -(36 - 9 + c.pad));
    // Turned about the centre of the paper, 297.5 by 421 points.
    if (c.fUndo) EXPECT_EQ(block->undo, *c.fUndo ? "297 421 translate -1 -1 scale -297 -421 translate" : "");
    EndDocument();
  }
}

TEST_F(ProcessAnnotationTest, DataOfTheAnnotation) {
  struct Case {
    const char* name;
    std::u16string list;
    const char* codePage;  // the system's ANSI code page
    std::optional<std::string> text;  // none: no block
  };
  // The 43 item holds five little-endian 32-bit numbers: width, height, baseline and two divisors.
  // In BOX these are 144, 36, 9, 72 and 72, so the width is 144 / 72 = 2 inches. The 16-byte case
  // lacks the second divisor, and FFFFFF7F is 2147483647, a width far too large over 1. A missing
  // 42 suppresses the block, whereas an empty one still gives a block with an empty string, and
  // 2,000 characters are cut to 1,000.
  const Case cases[] = {
      {"42 missing", BOX, "1252", std::nullopt},
      {"43 missing", u"S42=Job 7", "1252", std::nullopt},
      {"43 of 16 bytes", u"S42=Job 7;B43=90000000240000000900000048000000", "1252", std::nullopt},
      {"zero divisors", u"S42=Job 7;B43=9000000024000000090000000000000000000000", "1252", std::nullopt},
      {"2147483647 over 1", u"S42=Job 7;B43=FFFFFF7F24000000090000000100000048000000", "1252", std::nullopt},
      {"43 as a number", u"S42=Job 7;L43=1", "1252", std::nullopt},
      {"quote, parentheses, backslash", std::u16string(u"S42=\"a\" (b)) \\c;") + BOX, "1252",
       "\"a\" (b)) \\c"},
      {"CR, LF, UEL", std::u16string(u"S42=a\r\nb\x1b%-12345X@PJL EOJ;") + BOX, "1252",
       "a\r\nb\x1b%-12345X@PJL EOJ"},
      {"Windows-1252", std::u16string(u"S42=Caf\u00e9 \u20ac;") + BOX, "1252", "Caf\xe9 \x80"},
      {"CP932 with 0x5C trail bytes", std::u16string(u"S42=\u30bd\u8868\u80fd;") + BOX, "932",
       "\x83\x5c\x95\x5c\x94\x5c"},
      {"2,000 characters", u"S42=" + std::u16string(2000, u'x') + u";" + BOX, "1252", std::string(1000, 'x')},
      {"empty text", std::u16string(u"S42=;") + BOX, "1252", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The code page is in place before the document starts and is restored at the end of each
    // round. It decides the expected bytes: under 932 the second byte of each character is 0x5C,
    // the PostScript escape character, and must still read back as text.
    testsupport::ScopedEnvironment codePage(brannel::ANSI_CODE_PAGE_VARIABLE, c.codePage);
    testsupport::ReportRecorder reports;
    ASSERT_NE(Begin({}, c.list), 0u);
    const std::string page = Page();
    const auto block = ReadBlock(page);
    // Comparing presence first, and stopping on a mismatch, makes it valid to read both texts
    // below.
    ASSERT_EQ(block.has_value(), c.text.has_value()) << page;
    if (!block) {
      EXPECT_EQ(page, "") << "nothing written";
      EXPECT_FALSE(reports.TracesFrom("ProcessAnnotation").empty()) << "the missing data is traced";
    } else {
      EXPECT_EQ(block->text, *c.text);
      // Line feeds and tabs belong to the layout of the block; any other control byte must be
      // escaped. A raw ESC in the UEL case could end the PostScript job in the middle of the page.
      // Bytes from 0x80 up may stand as they are.
      for (const char ch : page) {
        const auto byte = static_cast<unsigned char>(ch);
        EXPECT_TRUE(byte >= 0x20 || ch == '\n' || ch == '\t') << "raw control byte " << int{byte};
        EXPECT_NE(byte, 0x7F);
      }
    }
    EndDocument();
  }
}

TEST_F(ProcessAnnotationTest, AFailedWriteIsReportedAndThePageGoesOn) {
  ASSERT_NE(Begin({}, std::u16string(u"S42=Job 7;") + BOX), 0u);
  // The failure is switched on after the document has started, so it meets only the writes of the
  // page.
  Driver().answer = E_FAIL;
  testsupport::ReportRecorder reports;
  // The returned text does not matter here, but the checks inside Page still require that both
  // hooks succeed and that the core's SendPage is reached.
  Page();
  // A single assertion is expected for the whole block, however many pieces it is made of.
  EXPECT_EQ(reports.AssertionsFrom("ProcessAnnotation").size(), 1u);
  EXPECT_EQ(m_core.CallsOf(INDEX_DrvSendPage).size(), 1u);
}

}  // namespace
}  // namespace plugintest
