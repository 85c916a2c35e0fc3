// Driver capability bits from the printer's installed driver description.
#include <gtest/gtest.h>

#include "outside/Brannel/PrintDriver.h"
#include "platform/SpoolerPrinters.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

TEST(PrintDriver, CapabilitiesComeFromTheDriverDescriptionMasked) {
  testsupport::TempMachineDirectory machine;
  platform::PrinterDriverDescription driver = testsupport::TestDriverDescription();
  driver.capabilities = 0x200 | 0x800 | 0x4 | 0x4000;
  testsupport::AddPrinter(testsupport::TestPrinterDefinition(u"Capability Printer"), driver);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Capability Printer", &printer, nullptr));
  EXPECT_EQ(PrintDriver::GetDriverCapability(printer, PrintDriver::CAPABILITY_PDL_MASK), 0x200u);
  EXPECT_EQ(PrintDriver::GetDriverCapability(printer, PrintDriver::CAPABILITY_CLASS_MASK), 0x800u);
  EXPECT_EQ(PrintDriver::GetDriverCapability(printer, PrintDriver::CAPABILITY_KIND_MASK), 0x4u);
  EXPECT_EQ(PrintDriver::GetDriverCapability(printer, 0x6000), 0x4000u);
  ClosePrinter(printer);
}

TEST(PrintDriver, UnknownPrinterHasNoCapabilities) {
  testsupport::TempMachineDirectory machine;
  EXPECT_EQ(PrintDriver::GetDriverCapability(nullptr, ~0ULL), 0u);
}

}  // namespace
