// The N-up patch that the layout manager writes at the end of the setup
// section, run in Ghostscript: a 2-up job on a Letter paper whose margins
// are 12, 14, 12 and 20 points defines papermarg_nup as 20; the border
// switch turns framenup off. Each case starts gs once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "complugins/devmode/QDevmode.h"
#include "complugins/layout/LayoutFeatureManager.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/ProductData.h"
#include "platform/PrinterPluginModel.h"
#include "platform/Spooler.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/support/GhostscriptJob.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/RecordingOemDriver.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

// The text the manager writes for a 2-up Letter job with the given N-up
// borders value, on the PostScript test printer of a model whose margins
// file gives Letter 12, 14, 12 and 20 points.
std::string NupPatchFor(LONG nupBorders) {
  testsupport::TempMachineDirectory machine;
  GlobalCaches::ClearQDevmodeCaches();
  testsupport::AddPrinter(testsupport::TestPrinterDefinition(u"Nup Printer"));
  HANDLE hPrinter = testsupport::OpenPrinterWithAllAccess(u"Nup Printer");
  machine.WriteFile("models/Test.qmodel.json",
                    R"({ "format": "qelvo-model", "formatVersion": 1, "productData": { "modelName": "Nup", )"
                    R"("productCode": "M198", "controllerFamily": 8430, "paths": { "16": "Test.margins.ini" } }, )"
                    R"("dataModel": { "features": [] } })");
  machine.WriteFile("models/Test.margins.ini", "[PostScript]\n612x792=11 19 601 779\n");
  ProductData product;
  EXPECT_TRUE(product.InitializeFromFile(CQString(machine.WindowsPath("models/Test.qmodel.json"))));

  devmodetest::TestDevmode devmode(devmodetest::CoreLayout::PostScript);
  AttributeBytesRawList settings;
  settings.AddOptionValue(215, 7241);
  settings.AddOptionValue(217, nupBorders);
  settings.AddOptionValue(311, 8010);
  devmodetest::StoreJobSettings(devmode, settings);
  devmode.Get()->dmPaperSize = 1;
  devmode.Get()->dmPaperWidth = 2159;
  devmode.Get()->dmPaperLength = 2794;
  DEVOBJ pdev{};
  pdev.hPrinter = hPrinter;
  pdev.pPublicDM = devmode.Get();
  QDevmode job(devmode.Get());
  testsupport::RecordingOemDriver driver;
  LayoutFeatureManager manager;
  manager.Handle_PSINJECT_ENDSETUP(job, &pdev, &driver, product);
  ClosePrinter(hPrinter);
  return driver.Stream();
}

// Runs the patch at the end of a one-page job's setup; the page logs the
// value of the name.
testsupport::GhostscriptRun RunWithPatch(const std::string& patch, const std::string& name) {
  testsupport::PostScriptJob job;
  job.endSetup = patch;
  job.pages.push_back({"", "(VALUE ) qlvtest$Log /" + name + " load qlvtest$LogValue (\\n) print"});
  return testsupport::RunGhostscript(testsupport::LayDscJob(job), "nullpage");
}

TEST(NupPatchGhostscript, TheMarginPatchSetsTheLargestMarginAndTheSwitchTurnsTheBordersOff) {
  struct Case {
    LONG nupBorders;
    const char* name;
    std::string value;
  };
  for (const Case& c : {Case{7610, "papermarg_nup", "20"}, Case{7611, "framenup", "false"}}) {
    SCOPED_TRACE(c.name);
    const std::string patch = NupPatchFor(c.nupBorders);
    ASSERT_FALSE(patch.empty());
    const testsupport::GhostscriptRun run = RunWithPatch(patch, c.name);
    ASSERT_TRUE(run.problem.empty()) << run.problem;
    EXPECT_EQ(run.exitCode, 0) << run.Transcript();
    EXPECT_EQ(run.LogLines("VALUE"), std::vector<std::string>{"VALUE " + c.value}) << run.Transcript();
    EXPECT_EQ(run.StackDepthAtEnd(), 0) << run.Transcript();
  }
}

}  // namespace
