/*
 * Checks how a printer's driver is found and described, both through the Windows spooler calls,
 * which fill byte buffers with structures and texts, and through the platform's own description
 * records. The tests run in a temporary machine directory, which has to stand before a printer is
 * added or a path is built. Printers get there through support helpers, a definition written
 * directly or a copied sample machine. Driver and Items then turn the raw buffers into values to
 * compare with InstalledPath.
 */
#include "platform/PrinterDriver.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/MachineDirectory.h"
#include "platform/PrinterDriverDescription.h"
#include "platform/Registry.h"
#include "platform/Spooler.h"
#include "platform/TextConversion.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

// In the order in which the test driver and the sample machine are expected to list them. The
// tests compare position by position, so a changed order fails them.
const std::vector<std::u16string> kDependentFiles = {u"Pormel.dll", u"Tesmar.dll", u"Vorlek.dll", u"Dormek.dll",
                                                     u"Coldra.dll", u"Rusdel.dll", u"Mivrel.dll", u"Ostrel.dll"};

// The items of a list of zero-terminated texts ended by one more zero.
std::vector<std::u16string> Items(const WCHAR* list) {
  std::vector<std::u16string> items;
  while (*list) {
    items.emplace_back(list);
    // The + 1 steps over the item's own zero. For "ab", zero, "c", zero, zero the list moves from
    // 0 to 3 to 5, where the last zero ends the loop. An empty list gives no items; a null one
    // must not be passed.
    list += items.back().size() + 1;
  }
  return items;
}

// Asks twice: the first call, without a buffer, must fail and tell the size in bytes, and the
// second fills a buffer of that size. The structure at its start points to texts further on in the
// same buffer, so the caller must keep the vector for as long as it reads them.
std::vector<BYTE> Driver(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterDriverW(printer, nullptr, level, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buffer(needed);
  EXPECT_TRUE(GetPrinterDriverW(printer, nullptr, level, buffer.data(), needed, &needed)) << GetLastError();
  return buffer;
}

// The 3 folder belongs to version 3 drivers and goes with the cVersion checked below. The path
// depends on the machine directory in force, so it has to be built while the test's own one
// stands.
std::u16string InstalledPath(const std::u16string& file) {
  return platform::WindowsPath(platform::PrinterDriverDirectory()) + u"\\3\\" + file;
}

TEST(PrinterDriverTest, TheDriverDirectoryIsInTheMachineDirectory) {
  testsupport::TempMachineDirectory machine;
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buffer(needed);
  // The size learned without an environment serves here too, since null and Windows x64 mean the
  // same directory.
  ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, u"Windows x64", 1, buffer.data(), needed, &needed));
  std::u16string directory(reinterpret_cast<const WCHAR*>(buffer.data()));
  EXPECT_EQ(directory, machine.WindowsPath("spool/drivers/x64"));
  EXPECT_TRUE(std::filesystem::is_directory(machine.Path("spool/drivers/x64/3")));

  char narrow[MAX_PATH + 1];
  // The narrow variant takes its room in bytes and answers the same path as UTF-8.
  ASSERT_TRUE(GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(narrow), sizeof narrow,
                                         &needed));
  EXPECT_EQ(std::string(narrow), platform::Utf16ToUtf8(directory));
  // Neither another environment nor another server is served, and the two refusals carry different
  // errors.
  EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, u"Windows NT x86", 1, buffer.data(), needed, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ENVIRONMENT);
  EXPECT_FALSE(GetPrinterDriverDirectoryW(u"\\\\elsewhere", nullptr, 1, buffer.data(), needed, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(PrinterDriverTest, DescribesThePrintersDriverWithItsDependentFiles) {
  testsupport::TempMachineDirectory machine;
  platform::PrinterDriverDescription driver = testsupport::TestDriverDescription();
  // Checked below through level 6, whose structure has a field for the manufacturer.
  driver.manufacturer = u"Qelvo";
  testsupport::AddPrinter(testsupport::TestPrinterDefinition(u"Qelvo Office Colour"), driver);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Qelvo Office Colour", &printer, nullptr));

  std::vector<BYTE> buffer = Driver(printer, 3);
  const auto& three = *reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  EXPECT_EQ(three.cVersion, 3u);
  EXPECT_EQ(std::u16string(three.pName), u"Qelvo Universal PS");
  EXPECT_EQ(std::u16string(three.pEnvironment), u"Windows x64");
  EXPECT_EQ(std::u16string(three.pDriverPath), InstalledPath(u"PSCORE.DLL"));
  EXPECT_EQ(std::u16string(three.pDataFile), InstalledPath(u"QUPS.PPD"));
  // A missing help file is an empty text and not null; building a string from null would be
  // undefined.
  EXPECT_EQ(std::u16string(three.pHelpFile), u"");
  std::vector<std::u16string> expected;
  for (const auto& file : kDependentFiles) expected.push_back(InstalledPath(file));
  EXPECT_EQ(Items(three.pDependentFiles), expected);
  EXPECT_EQ(std::u16string(three.pDefaultDataType), u"RAW");

  // This replaces the buffer, so three and its pointers must not be used from here on.
  buffer = Driver(printer, 6);
  const auto& six = *reinterpret_cast<const DRIVER_INFO_6W*>(buffer.data());
  EXPECT_EQ(Items(six.pDependentFiles).size(), kDependentFiles.size());
  // A list without items still has two zeros, so that a reader stepping through it stops at once.
  EXPECT_EQ(six.pszzPreviousNames[0], 0);
  EXPECT_EQ(six.pszzPreviousNames[1], 0);
  EXPECT_EQ(std::u16string(six.pszMfgName), u"Qelvo");
  // Four 16-bit parts, the highest first: 3, 0, 0, 0.
  EXPECT_EQ(six.dwlDriverVersion, 0x0003000000000000ull);

  buffer = Driver(printer, 2);
  EXPECT_EQ(std::u16string(reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data())->pConfigFile),
            InstalledPath(u"PSCOREUI.DLL"));

  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterDriverW(printer, nullptr, 4, buffer.data(), static_cast<DWORD>(buffer.size()), &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
  // The directory call answers ERROR_INVALID_ENVIRONMENT for the same name; here the answer is
  // that the printer has no driver for it.
  EXPECT_FALSE(GetPrinterDriverW(printer, u"Windows NT x86", 3, buffer.data(), static_cast<DWORD>(buffer.size()),
                                 &needed));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PRINTER_DRIVER);

  platform::PrinterDriverDescription read;
  ASSERT_TRUE(platform::GetPrinterDriverDescription(printer, read));
  EXPECT_EQ(read.capabilities, 0x202u);
  EXPECT_EQ(read.installationState, platform::kDriverInstallationComplete);
  ClosePrinter(printer);
}

TEST(PrinterDriverTest, APrinterWithoutADriverDescriptionHasNoDriver) {
  testsupport::TempMachineDirectory machine;
  platform::PrinterDefinition orphan = testsupport::TestPrinterDefinition(u"Orphan");
  orphan.driver = u"Nobody's Driver";
  // Written directly and not through AddPrinter, which also takes a driver description, so that
  // nothing describes this driver. The printer still opens. Asking for its driver then reports the
  // unknown driver and not the missing buffer.
  ASSERT_EQ(platform::WritePrinterDefinition(orphan), ERROR_SUCCESS);
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Orphan", &printer, nullptr));
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PRINTER_DRIVER);
  ClosePrinter(printer);
}

TEST(PrinterDriverTest, DriverFilesMustStayInTheDriverFolder) {
  testsupport::TempMachineDirectory machine;
  // Only plain file names are accepted: both kinds of slash and a bare .. are refused, even
  // sub/Pormel.dll, which would stay inside the folder.
  const char16_t* names[] = {u"../Pormel.dll", u"sub/Pormel.dll", u"..\\x.dll", u".."};
  for (const char16_t* name : names) {
    platform::PrinterDriverDescription driver = testsupport::TestDriverDescription();
    driver.dependentFiles.push_back(name);
    EXPECT_EQ(platform::WritePrinterDriverDescription(driver), ERROR_INVALID_PARAMETER);
  }
  // A hand-written description naming a file outside is not read either.
  machine.WriteFile("spool/drivers/x64/descriptions/Evil.driver",
                    "[Driver]\nName = Evil\nDependentFiles = \"../../../etc/passwd\"\n");
  platform::PrinterDriverDescription driver;
  std::string message;
  // Writing such a name is a wrong argument, ERROR_INVALID_PARAMETER, while finding it in a stored
  // file is bad data, hence the different error.
  EXPECT_EQ(platform::ReadPrinterDriverDescription(u"Evil", driver, &message), ERROR_INVALID_DATA);
  // The refusal names the description file and the line of the entry.
  const std::string entry = machine.Path("spool/drivers/x64/descriptions/Evil.driver").string() + ":3";
  // The DependentFiles entry stands on the third line of the text written above, after [Driver]
  // and Name, which gives the :3.
  EXPECT_NE(message.find(entry), std::string::npos) << message;
}

TEST(PrinterDriverTest, TheSampleMachineHasItsPrintersOnTheirDriver) {
  testsupport::TempMachineDirectory machine;
  testsupport::CopySampleMachine(machine);
  testsupport::InstallBuiltModules({"RegistryPeer"});
  // colour holds the raw bytes of the printer's Colour value: {1, 0, 0, 0} is a 4-byte 1, lowest
  // byte first.
  struct Case {
    const char16_t* name;
    const char16_t* port;
    std::vector<BYTE> colour;
  } cases[] = {
      {u"Qelvo Office Colour", u"IP_10.0.0.20", {1, 0, 0, 0}},
      {u"Qelvo Mono Compact", u"IP_10.0.0.21", {0, 0, 0, 0}},
      {u"Qelvo Office Colour 6800", u"IP_10.0.0.22", {1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(c.name, &printer, nullptr)) << GetLastError();
    std::vector<BYTE> info(4096);
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterW(printer, 2, info.data(), 4096, &needed));
    EXPECT_EQ(std::u16string(reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pPortName), c.port);
    std::vector<BYTE> buffer = Driver(printer, 3);
    std::vector<std::u16string> files = Items(reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data())->pDependentFiles);
    // This has to be ASSERT: the loop below indexes kDependentFiles with the same position and
    // would run past its end if more files were listed.
    ASSERT_EQ(files.size(), kDependentFiles.size());
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(files[i], InstalledPath(kDependentFiles[i]));
    platform::PrinterDriverDescription driver;
    ASSERT_TRUE(platform::GetPrinterDriverDescription(printer, driver));
    EXPECT_EQ(driver.capabilities, platform::kDriverPdlPostScript | 0x2);
    // A state beyond complete is accepted as well.
    EXPECT_GE(driver.installationState, platform::kDriverInstallationComplete);
    DWORD type = 0;
    std::vector<BYTE> colour(4);
    EXPECT_EQ(GetPrinterDataExW(printer, u"PrinterDriverData\\InstalledOptions", u"Colour", &type, colour.data(), 4,
                                &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(colour, c.colour);
    // Without a buffer the call answers ERROR_MORE_DATA but still tells the type. The printer data
    // calls return their error directly, not through GetLastError.
    EXPECT_EQ(GetPrinterDataW(printer, u"qUPDCurrentModel", &type, nullptr, 0, &needed), ERROR_MORE_DATA);
    EXPECT_EQ(type, REG_SZ);
    ClosePrinter(printer);
  }
  // Installing a module is copying it where the driver's paths point.
  EXPECT_TRUE(std::filesystem::exists(platform::NativePath(InstalledPath(u"RegistryPeer"))));
  WCHAR name[64];
  // Counted in characters, with room for the closing zero.
  DWORD length = 64;
  ASSERT_TRUE(GetDefaultPrinterW(name, &length));
  EXPECT_EQ(std::u16string(name), u"Qelvo Office Colour");
}

}  // namespace
