// The fit-to-page procedure set as a printer runs it: a Letter document
// whose page frame is filled edge to edge, fitted to A4 with the handler's
// own initialisation line and the per-page call, comes out on 595 x 842
// point pages with the frame scaled and placed as asked; without the
// procedure set the guarded lines do nothing and the job still renders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "complugins/renps/fittopage/QelvoPsFitToNewPaperSize.h"
#include "tests/support/GhostscriptJob.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr const char* kPageLine = "%%QLVFitToPage\r\n/QlvQuFtpPage where {pop QlvQuFtpPage} if\r\n";

std::string Procset() {
  std::string bytes =
      testsupport::ReadWholeFile(testsupport::SourceDirectory() / "complugins/renps/fittopage/FitToPageProcset.ps");
  const size_t nul = bytes.find('\0');
  return nul == std::string::npos ? bytes : bytes.substr(0, nul);
}

// Two Letter pages, each filling its whole frame.
testsupport::PostScriptJob LetterJob(bool fWithProcset, int scale, int placement) {
  QelvoPsFitToNewPaperSize::InitValues values;
  values.targetWidth = 595;
  values.targetLength = 842;
  values.scale = scale;
  values.placement = placement;
  testsupport::PostScriptJob job;
  if (fWithProcset) job.endProlog = Procset();
  job.beginSetup = QelvoPsFitToNewPaperSize::InitLine(values);
  job.endSetup = "<< /PageSize [612 792] >> setpagedevice\n";
  for (int i = 0; i < 2; ++i) job.pages.push_back({kPageLine, "0 0 612 792 rectfill\n"});
  return job;
}

void ExpectBoxes(const testsupport::GhostscriptRun& run, const std::vector<double>& box) {
  const auto boxes = run.BoundingBoxes();
  ASSERT_EQ(boxes.size(), 2u) << run.Transcript();
  for (const auto& page : boxes) {
    ASSERT_EQ(page.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(page[i], box[i], 1.0) << "corner value " << i << "\n" << run.Transcript();
  }
}

TEST(FitToPageProcset, ALetterDocumentIsScaledAndPlacedOnA4) {
  struct Row {
    const char* what;
    int scale;
    int placement;
    std::vector<double> box;  // the filled frame on the A4 page
  };
  const Row rows[] = {
      // 612 x 792 at 100 %: wider than A4, so cut at the sheet's sides.
      {"100 %, centre", 100, 5, {0, 25, 595, 817}},
      {"75 %, centre", 75, 5, {68, 124, 527, 718}},
      {"75 %, top left", 75, 1, {0, 248, 459, 842}},
      {"75 %, bottom right", 75, 9, {136, 0, 595, 594}},
      {"fit, centre", -1, 5, {0, 36, 595, 806}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const testsupport::GhostscriptRun run =
        testsupport::RunGhostscript(testsupport::LayDscJob(LetterJob(true, row.scale, row.placement)), "bbox");
    testsupport::ExpectCleanRun(run);
    const auto sizes = run.LogLines("SET /PageSize");
    ASSERT_FALSE(sizes.empty()) << run.Transcript();
    EXPECT_NE(sizes.back().find("595 842"), std::string::npos) << sizes.back();
    ExpectBoxes(run, row.box);
  }
}

TEST(FitToPageProcset, WithoutTheProcedureSetTheGuardedLinesDoNothing) {
  const testsupport::GhostscriptRun run =
      testsupport::RunGhostscript(testsupport::LayDscJob(LetterJob(false, 75, 5)), "bbox");
  testsupport::ExpectCleanRun(run);
  ExpectBoxes(run, {0, 0, 612, 792});
}

}  // namespace
