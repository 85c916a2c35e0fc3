// A whole job fitted to another paper, printed by the driver host through
// the plug-in and rendered by Ghostscript: a two-page Letter document whose
// pages are filled edge to edge, fitted to A4, comes out as A4 pages
// (595 x 842 points) with the filled frame scaled and placed as the job
// asks; the same document without fitting keeps its Letter pages.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/GhostscriptJob.h"
#include "tests/support/GreyRaster.h"
#include "tests/support/HostPrintedJob.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr const char* PRINTER = "Qelvo Office Colour 6800";

// Two Letter pages, each filling its whole frame.
constexpr const char* LETTER_DOCUMENT =
    "%!PS-Adobe-3.0\n%%EndComments\n%%BeginSetup\n<< /PageSize [612 792] >> setpagedevice\n%%EndSetup\n"
    "%%Page: 1 1\n%%BeginPageSetup\n%%EndPageSetup\n0 0 612 792 rectfill\nshowpage\n"
    "%%Page: 2 2\n%%BeginPageSetup\n%%EndPageSetup\n0 0 612 792 rectfill\nshowpage\n%%Trailer\n%%EOF\n";

// The width and height of each page of a grey raster.
std::vector<std::pair<int, int>> RasterPageSizes(const std::string& raster) {
  std::vector<std::pair<int, int>> sizes;
  for (const testsupport::GreyRaster& page : testsupport::ReadGreyRasters(raster)) {
    sizes.emplace_back(page.width, page.height);
  }
  return sizes;
}

class DriverHostFitToPageTest : public ::testing::Test {
 protected:
  DriverHostFitToPageTest() {
    testsupport::CopySampleMachine(m_machine);
    testsupport::WriteWholeFile(m_machine.Path("letter.ps"), std::string(LETTER_DOCUMENT));
  }

  // The PostScript body of the document printed with the settings.
  std::string PrintedBody(const std::string& settings) {
    const testsupport::HostPrintedJob run =
        testsupport::PrintWithDriverHost(m_machine, PRINTER, m_machine.Path("letter.ps"), settings);
    return testsupport::PostScriptBody(run.job);
  }

  testsupport::TempMachineDirectory m_machine;
};

TEST_F(DriverHostFitToPageTest, ALetterDocumentFittedToA4RendersA4PagesWithItsFrameScaledInPlace) {
  struct Row {
    const char* settings;
    std::pair<int, int> page;
    std::vector<double> box;  // the filled frame on each page
  };
  const Row rows[] = {
      {"fit-to-paper = a4 fit centre\n", {595, 842}, {0, 36, 595, 806}},
      {"fit-to-paper = a4 fit\n", {595, 842}, {0, 72, 595, 842}},
      {"fit-to-paper = a4 75 centre\n", {595, 842}, {68, 124, 527, 718}},
      {"fit-to-paper = a4 75\n", {595, 842}, {0, 248, 459, 842}},
      {"fit-to-paper = a4 75 bottom-right\n", {595, 842}, {136, 0, 595, 594}},
      // Unscaled: the Letter frame keeps its size, cut by the narrower sheet.
      {"fit-to-paper = a4 100 centre\n", {595, 842}, {0, 25, 595, 817}},
      {"fit-to-paper = a4 100\n", {595, 842}, {0, 50, 595, 842}},
      {"fit-to-paper = a4 100 bottom-right\n", {595, 842}, {0, 0, 595, 792}},
      // Not fitted: the document's own pages.
      {"", {612, 792}, {0, 0, 612, 792}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.settings);
    const std::string body = PrintedBody(row.settings);
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body.find("QlvQuFtpInit}") != std::string::npos, *row.settings != '\0');

    const testsupport::GhostscriptRun boxes = testsupport::RunGhostscript(body, "bbox");
    ASSERT_TRUE(boxes.problem.empty()) << boxes.problem;
    EXPECT_EQ(boxes.exitCode, 0) << boxes.Transcript();
    EXPECT_EQ(boxes.Transcript().find("Error"), std::string::npos) << boxes.Transcript();
    const auto pages = boxes.BoundingBoxes();
    ASSERT_EQ(pages.size(), 2u) << boxes.Transcript();
    for (const auto& page : pages) {
      ASSERT_EQ(page.size(), 4u);
      for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(page[i], row.box[i], 1.0) << "corner value " << i;
    }

    const testsupport::GhostscriptRun raster = testsupport::RunGhostscript(body, "pgmraw", {"-r72"});
    ASSERT_TRUE(raster.problem.empty()) << raster.problem;
    EXPECT_EQ(raster.exitCode, 0) << raster.errors;
    const std::vector<std::pair<int, int>> expected(2, row.page);
    EXPECT_EQ(RasterPageSizes(raster.output), expected);
  }
}

}  // namespace
