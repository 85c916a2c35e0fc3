// The host's DevMode step against the real plug-in, in this process: the
// settings of a devmode survive its convert and its merge, as they do under
// the core driver.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "complugins/devmode/QDevmode.h"
#include "complugins/devmode/QPrivateDevmode.h"
#include "platform/PrinterDriverDescription.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TempMachineDirectory.h"
#include "tools/DriverHost/DevmodeSettings.h"
#include "tools/DriverHost/ModuleInstallation.h"
#include "tools/DriverHost/PluginLibrary.h"
#include "tools/DriverHost/PluginSession.h"
#include "tools/DriverHost/PrinterConnection.h"
#include "tools/DriverHost/StepReporter.h"

namespace {

TEST(PluginSessionTest, TheSettingsOfADevmodeSurviveConvertAndMerge) {
  testsupport::TempMachineDirectory machine;
  testsupport::CopySampleMachine(machine);
  // The modules have to be installed before the library below is opened, because it is loaded from
  // the printer's driver files folder.
  driverhost::InstallDriverModules(testsupport::BuildBinDirectory(), platform::PrinterDriverFilesFolder());
  driverhost::PrinterConnection printer(u"Qelvo Office Colour");
  driverhost::PluginLibrary library(printer.DriverFilesFolder() / "Pormel.dll");
  // Collects the step report, which is printed if Start throws.
  std::ostringstream out;
  driverhost::StepReporter report(out);
  {
    // The session works with the library, the printer and the reporter, so its block ends before
    // any of them is destroyed.
    driverhost::PluginSession session(library, printer, report);
    session.Create();
    ASSERT_NO_THROW(session.Start()) << out.str();
    // Checked first, because an empty list of settings would let the comparison below pass without
    // comparing anything.
    ASSERT_FALSE(session.Settings().empty());
    ASSERT_NE(session.CurrentDevmode(), nullptr);
    EXPECT_TRUE(driverhost::SettingsNotKept(*session.CurrentDevmode(), session.Settings()).empty());
    session.End();
  }
}

TEST(PluginSessionTest, TheSettingsCheckSeesALostOrChangedItem) {
  driverhost::DriverDevmode devmode(u"Qelvo Office Colour", QPrivateDevmodeLayout::SIZE);
  const auto settings = driverhost::SampleSettings();
  // The block has the right size but has not been initialised, so the write is refused and the
  // check then lists the id of every setting as not kept.
  EXPECT_FALSE(driverhost::WriteSettings(devmode, settings)) << "a zero block is not the plug-in's";
  EXPECT_EQ(driverhost::SettingsNotKept(devmode, settings), driverhost::ItemIds(settings));

  // Initialises the block as the plug-in's own; the write that was refused above now succeeds.
  QDevmode::ClearOemDevmode(static_cast<QPrivateDevmode*>(devmode.PluginBlock()));
  ASSERT_TRUE(driverhost::WriteSettings(devmode, settings));
  EXPECT_TRUE(driverhost::SettingsNotKept(devmode, settings).empty());
  auto changed = settings;
  // Adds one zero to the end of one expected value. The stored item still matches up to that
  // point, so the check has to notice the length, and it must name this item alone.
  changed[1].value.push_back(0);
  EXPECT_EQ(driverhost::SettingsNotKept(devmode, changed), std::vector<WORD>{changed[1].id});
}

}  // namespace
