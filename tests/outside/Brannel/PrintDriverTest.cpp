// Driver capability bits, name, language and version from the printer's
// installed driver description.
#include <gtest/gtest.h>

#include <string>

#include "outside/Brannel/PrintDriver.h"
#include "platform/SpoolerPrinters.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

TEST(PrintDriver, CapabilitiesComeFromTheDriverDescriptionMasked) {
  testsupport::TempMachineDirectory machine;
  platform::PrinterDriverDescription driver = testsupport::TestDriverDescription();
  // One bit for each of the four masks asked below, so a query that ignored its mask would return
  // the other bits too.
  driver.capabilities = 0x200 | 0x800 | 0x4 | 0x4000;
  // The printer has to be registered before OpenPrinterW can find it by name.
  testsupport::AddPrinter(testsupport::TestPrinterDefinition(u"Capability Printer"), driver);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Capability Printer", &printer, nullptr));
  EXPECT_EQ(PrintDriver::GetDriverCapability(printer, PrintDriver::CAPABILITY_PDL_MASK), 0x200u);
  EXPECT_EQ(PrintDriver::GetDriverCapability(printer, PrintDriver::CAPABILITY_CLASS_MASK), 0x800u);
  EXPECT_EQ(PrintDriver::GetDriverCapability(printer, PrintDriver::CAPABILITY_KIND_MASK), 0x4u);
  // Any mask may be given, not just the named ones. 0x6000 covers 0x4000 and 0x2000; the driver
  // has the first alone, so 0x4000 comes back.
  EXPECT_EQ(PrintDriver::GetDriverCapability(printer, 0x6000), 0x4000u);
  ClosePrinter(printer);
}

TEST(PrintDriver, UnknownPrinterHasNoCapabilities) {
  testsupport::TempMachineDirectory machine;
  // The mask lets every bit through, so the 0 means that no capabilities were found. The string
  // getters likewise answer a null handle with an empty string and do not throw.
  EXPECT_EQ(PrintDriver::GetDriverCapability(nullptr, ~0ULL), 0u);
  EXPECT_TRUE(PrintDriver::GetDriverName(nullptr).IsEmpty());
  EXPECT_TRUE(PrintDriver::GetDriverLanguageString(nullptr).IsEmpty());
  EXPECT_TRUE(PrintDriver::GetDisplayableDriverVersion(nullptr).IsEmpty());
}

TEST(PrintDriver, NameLanguageAndVersionComeFromTheDescription) {
  testsupport::TempMachineDirectory machine;
  // Several bits can be set at once and the order of precedence matters. 0x80 alone is PCL5, with
  // 0x40 it becomes PCL6, and with 0x200 it is PostScript. 0x800 | 0x4 names no language and gives
  // an empty string.
  struct Case {
    ULONGLONG capabilities;
    const char16_t* language;
  } cases[] = {
      {0x200 | 0x80 | 0x2, u"PostScript"}, {0x80 | 0x40, u"PCL6"}, {0x80, u"PCL5"},
      {0x400, u"XPS"},                     {0x80000, u"PDF"},       {0x800 | 0x4, u""},
  };
  // Gives each case its own letter, because the drivers and printers of all cases live side by
  // side in the same temporary machine.
  int index = 0;
  for (const Case& c : cases) {
    platform::PrinterDriverDescription driver = testsupport::TestDriverDescription();
    driver.name = u"Driver " + std::u16string(1, static_cast<char16_t>(u'A' + index));
    driver.capabilities = c.capabilities;
    // Four 16-bit fields from high to low: 3, 12, 65535 and 7, shown as "3.12.65535.7". 65535 is
    // the largest value a field can hold, so a signed reading would show up.
    driver.driverVersion = (3ULL << 48) | (12ULL << 32) | (65535ULL << 16) | 7;
    // The index advances here, after the driver name has used it, so "Driver A" goes with "Printer
    // A".
    const std::u16string printerName = u"Printer " + std::u16string(1, static_cast<char16_t>(u'A' + index++));
    platform::PrinterDefinition definition = testsupport::TestPrinterDefinition(printerName);
    // Ties the printer to this case's driver by name; the two must match for the description to be
    // found through the printer's handle.
    definition.driver = driver.name;
    testsupport::AddPrinter(definition, driver);
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(printerName.c_str(), &printer, nullptr));
    EXPECT_EQ(PrintDriver::GetDriverName(printer), CQString(driver.name));
    EXPECT_EQ(PrintDriver::GetDriverLanguageString(printer), CQString(c.language)) << c.capabilities;
    EXPECT_EQ(PrintDriver::GetDisplayableDriverVersion(printer), CQString(u"3.12.65535.7"));
    ClosePrinter(printer);
  }
}

}  // namespace
