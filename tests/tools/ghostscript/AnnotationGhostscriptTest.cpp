// The job annotation of jobs that the driver host prints, rendered by
// Ghostscript from the job file's PostScript body: the text extracted by
// txtwrite is the annotation text exactly (ASCII with parentheses and a
// backslash); with show redefined to print its operand in hex, the bytes
// are the text in the ANSI code page (Windows-1252, CP932), as iconv reads
// them back; a 72 dpi raster of a grey page has the white box at the
// expected corner; and no run ends in an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/HexBytes.h"
#include "tests/support/GhostscriptJob.h"
#include "tests/support/GreyRaster.h"
#include "tests/support/HostPrintedJob.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr const char* PRINTER = "Qelvo Office Colour 6800";
// The box: 2 by 0.5 inches, the baseline 1/8 inch above its lower edge.
constexpr const char* BOX = "annotation-box = 144 36 9 72 72\n";
constexpr int BOX_WIDTH = 144;
constexpr int BOX_HEIGHT = 36;
// The printable area's corner lies within this many points of the paper's.
constexpr int CORNER_REACH = 40;

// A one-page document whose page is all mid grey, with the few names the
// plug-in's lines call (as the sample document has them).
constexpr const char* GREY_DOCUMENT =
    "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n%%BeginProlog\n/finalpage { } bind def\n"
    "/Pscript_WinNT_Incr 8 dict def\nPscript_WinNT_Incr begin\n/terminate { pop } bind def\nend\n%%EndProlog\n"
    "%%BeginSetup\n/ehsave save def\n%%EndSetup\n%%Page: 1 1\n%%BeginPageSetup\n/pagelevel save def\n"
    "%%EndPageSetup\n0.5 setgray clippath fill\npagelevel restore\nshowpage\n%%Trailer\n%%EOF\n";

// Makes show print its string's bytes in hex on a line of its own instead.
constexpr const char* SHOW_AS_HEX =
    "/qlvhex { 16 2 string cvrs dup length 1 eq { (0) print } if print } bind def\n"
    "/show { (QLVSHOW ) print { qlvhex } forall (\\n) print } def\n";

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // pixels; right and bottom inclusive
  bool found = false;
};

// The bounding box of the white pixels.
Box WhiteBox(const testsupport::GreyRaster& raster) {
  Box box{raster.width, raster.height, -1, -1, false};
  for (int y = 0; y < raster.height; ++y) {
    for (int x = 0; x < raster.width; ++x) {
      if (static_cast<unsigned char>(raster.pixels[static_cast<size_t>(y) * raster.width + x]) != 255) continue;
      box.found = true;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

void ExpectNoError(const testsupport::GhostscriptRun& run, const std::string& name) {
  ASSERT_TRUE(run.problem.empty()) << run.problem;
  EXPECT_EQ(run.exitCode, 0) << name << "\n" << run.errors;
  EXPECT_EQ(run.errors.find("Error"), std::string::npos) << name << "\n" << run.errors;
  EXPECT_EQ(run.output.find("Error"), std::string::npos) << name;
}

class AnnotationGhostscriptTest : public ::testing::Test {
 protected:
  AnnotationGhostscriptTest() {
    testsupport::CopySampleMachine(m_machine);
    testsupport::WriteWholeFile(m_machine.Path("grey.ps"), GREY_DOCUMENT);
  }

  // The PostScript body of the grey page printed with the settings and an
  // annotation wanted on every page.
  std::string Print(const std::string& settings, const std::vector<std::string>& environment = {}) {
    const testsupport::HostPrintedJob printed = testsupport::PrintWithDriverHost(
        m_machine, PRINTER, m_machine.Path("grey.ps"), "job-identification = 10186\n" + settings, environment);
    if (printed.job.empty()) ADD_FAILURE() << "the host failed:\n" << printed.report;
    const std::string body = testsupport::PostScriptBody(printed.job);
    EXPECT_NE(body.find("initgraphics"), std::string::npos) << "no annotation block in the job";
    return body;
  }

  testsupport::TempMachineDirectory m_machine;
};

TEST_F(AnnotationGhostscriptTest, TxtwriteFindsTheAsciiTextExactly) {
  // In the settings file "\\" is one backslash.
  const std::string body = Print("annotation-text = Job (42) c\\\\d e)f( \"q\"\n" + std::string(BOX));
  const testsupport::GhostscriptRun run = testsupport::RunGhostscript(body, "txtwrite");
  ExpectNoError(run, "txtwrite");
  EXPECT_NE(run.output.find("Job (42) c\\d e)f( \"q\""), std::string::npos) << run.output;
}

TEST_F(AnnotationGhostscriptTest, ShownBytesAreTheTextInTheAnsiCodePage) {
  struct Case {
    const char* name;
    const char* codePage;
    const char* iconvName;
    std::string utf8;  // the text, as the settings file and iconv give it
  };
  const Case cases[] = {
      {"Windows-1252", "1252", "CP1252", "Caf\xC3\xA9 \xE2\x82\xAC 5 (r\xC3\xA9sum\xC3\xA9)"},
      // U+30BD, U+8868 and U+80FD end in the byte 0x5C in CP932.
      {"CP932", "932", "CP932", "\xE3\x82\xBD\xE8\xA1\xA8\xE8\x83\xBD (x)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string body = Print("annotation-text = " + c.utf8 + "\n" + BOX,
                                   {std::string("BRANNEL_ANSI_CODE_PAGE=") + c.codePage});
    const testsupport::GhostscriptRun run = testsupport::RunGhostscript(SHOW_AS_HEX + body, "nullpage");
    ExpectNoError(run, c.name);
    std::vector<std::string> shown;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("QLVSHOW ", 0) == 0) shown.push_back(line.substr(8));
    }
    ASSERT_EQ(shown.size(), 1u) << run.output;
    const std::filesystem::path bytesFile = m_machine.Path("shown.bin");
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(platform::ascii::DecodeHexBytes(std::string_view(shown[0]), bytes)) << shown[0];
    testsupport::WriteWholeFile(bytesFile, bytes);
    const testsupport::ToolRun iconv =
        testsupport::RunTool("iconv", {"-f", c.iconvName, "-t", "UTF-8", bytesFile.string()});
    ASSERT_TRUE(iconv.Succeeded()) << iconv.Transcript();
    EXPECT_EQ(iconv.output, c.utf8);
  }
}

TEST_F(AnnotationGhostscriptTest, WhiteBoxAtTheExpectedCornerOfAGreyPage) {
  struct Case {
    const char* name;
    std::string settings;
    bool fUpperLeft;  // else lower right
  };
  const Case cases[] = {
      {"portrait", "", true},
      {"landscape, one page per sheet", "orientation = landscape\npages-per-sheet = 1\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string body = Print(c.settings + "annotation-text = Box\n" + BOX);
    // The host's DSC structure sets no page size: the device page is the
    // devmode's paper, the sample printer's Letter, as the driver's would be.
    const testsupport::GhostscriptRun run =
        testsupport::RunGhostscript(body, "pgmraw", {"-r72", "-sPAPERSIZE=letter", "-dFIXEDMEDIA"});
    ExpectNoError(run, c.name);
    const std::vector<testsupport::GreyRaster> rasters = testsupport::ReadGreyRasters(run.output);
    ASSERT_FALSE(rasters.empty()) << run.errors;
    const testsupport::GreyRaster& raster = rasters.front();
    const Box box = WhiteBox(raster);
    ASSERT_TRUE(box.found) << "no white pixel on the page";
    // The whole box is white, and nothing else is.
    EXPECT_NEAR(box.right - box.left + 1, BOX_WIDTH, 1);
    EXPECT_NEAR(box.bottom - box.top + 1, BOX_HEIGHT, 1);
    if (c.fUpperLeft) {
      EXPECT_LT(box.left, CORNER_REACH);
      EXPECT_LT(box.top, CORNER_REACH);
    } else {
      EXPECT_GT(box.right, raster.width - CORNER_REACH);
      EXPECT_GT(box.bottom, raster.height - CORNER_REACH);
    }
    // Not at the very edge: inside the pad at least.
    EXPECT_GT(box.left, 0);
    EXPECT_GT(box.top, 0);
    EXPECT_LT(box.right, raster.width - 1);
    EXPECT_LT(box.bottom, raster.height - 1);
  }
}

}  // namespace
