// Printer data through Printer, the driver's files, and the module-path
// helpers of QelvoUtilities.
#include <gtest/gtest.h>

#include <cstring>

#include "outside/Brannel/PrintDriver.h"
#include "outside/Brannel/Printer.h"
#include "outside/Brannel/QelvoUtilities.h"
#include "platform/MachineDirectory.h"
#include "platform/Registry.h"
#include "platform/SpoolerPrinters.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

constexpr char16_t kPrinter[] = u"Data Printer";

// GoogleTest builds a new fixture object for each test, so no printer handle is carried from one
// test to the next. The machine directory is a member and therefore exists before SetUp adds the
// printer, and it is still there when TearDown closes the handle.
class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::AddPrinter(testsupport::TestPrinterDefinition(kPrinter));
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests below can take
    // the handle as open.
    ASSERT_TRUE(OpenPrinterW(kPrinter, &m_hUseOnly, nullptr));
  }
  void TearDown() override { ClosePrinter(m_hUseOnly); }

  testsupport::TempMachineDirectory m_machine;
  // Opened with null defaults, which is enough for reading; the write test relies on a write
  // through this handle being refused. The fixture owns it, and a Printer built on it leaves it
  // open.
  HANDLE m_hUseOnly = nullptr;
};

TEST_F(PrinterTest, ReadKeepsTheValuesTypeAndBytes) {
  Printer printer(m_hUseOnly);
  EXPECT_EQ(printer.GetPrinterName(), kPrinter);
  // The pointer handed back is the same one GetPrinterDataPtr gives, so it stands for the
  // Printer's latest read. Use it before the next read on the same object, which replaces or
  // clears that result.
  const BYTE* model =
      printer.Quendal_cannot_use_GetPrinterData_use_GetPrinterDataMandatoryWrapper_in_Printer_class_instead(
          u"qUPDCurrentModel");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(printer.GetPrinterDataType(), REG_SZ);
  EXPECT_EQ(printer.GetPrinterDataPtr(), model);
  EXPECT_EQ(CQString(reinterpret_cast<const WCHAR*>(model)), u"Qelvo Colour Office 4500");

  // A read that finds nothing has to wipe the earlier result too. Pointer, type and size become
  // null, REG_NONE and 0, so a caller cannot take the model name read before for the answer to
  // this question.
  EXPECT_EQ(printer.Quendal_cannot_use_GetPrinterData_use_GetPrinterDataMandatoryWrapper_in_Printer_class_instead(
                u"NoSuchValue"),
            nullptr);
  EXPECT_EQ(printer.GetPrinterDataPtr(), nullptr);
  EXPECT_EQ(printer.GetPrinterDataType(), REG_NONE);
  EXPECT_EQ(printer.GetPrinterDataSize(), 0u);
}

TEST_F(PrinterTest, ASeparatorPageIsSelectedWhenThePrinterNamesAFile) {
  EXPECT_FALSE(Printer(m_hUseOnly).IsMSSeparatorPageSelected());
  platform::PrinterDefinition separated = testsupport::TestPrinterDefinition(u"Separated Printer");
  // The separator file is the one setting changed from the helper's definition, so a different
  // answer for this printer can come from nothing else.
  separated.separatorFile = u"C:\\Windows\\System32\\pcl.sep";
  testsupport::AddPrinter(separated);
  HANDLE handle = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Separated Printer", &handle, nullptr));
  EXPECT_TRUE(Printer(handle).IsMSSeparatorPageSelected());
  ClosePrinter(handle);
  // A null handle is answered with false, so callers may ask before they have opened a printer.
  EXPECT_FALSE(Printer(nullptr).IsMSSeparatorPageSelected());
}

TEST_F(PrinterTest, AConnectionIsRemoteByItsServerOrItsName) {
  EXPECT_FALSE(Printer(m_hUseOnly).IsRemotePrinterConnection());
  EXPECT_FALSE(Printer(nullptr).IsRemotePrinterConnection());
  testsupport::AddPrinter(testsupport::TestPrinterDefinition(u"\\\\hub\\Shared Printer"));
  HANDLE handle = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"\\\\hub\\Shared Printer", &handle, nullptr));
  EXPECT_TRUE(Printer(handle).IsRemotePrinterConnection());
  ClosePrinter(handle);
}

TEST_F(PrinterTest, WritingNeedsAnAllAccessHandle) {
  const DWORD value = 3;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
  {
    Printer printer(m_hUseOnly);
    // The result is an error code, not a boolean: refusal is ERROR_ACCESS_DENIED and success is
    // ERROR_SUCCESS, which is zero.
    EXPECT_EQ(printer.Quendal_cannot_use_SetPrinterData_use_SetPrinterDataMandatoryWrapper_in_Printer_class_instead(
                  u"Written", REG_DWORD, bytes, sizeof(value)),
              ERROR_ACCESS_DENIED);
    // The Printer goes over to a second handle of its own, and the same write that was refused a
    // moment ago then succeeds. This Printer ends at the closing brace, so the read further down
    // also shows that its end does not take the caller's handle with it.
    ASSERT_TRUE(printer.CreateAllAccessHandle());
    EXPECT_NE(printer.GetPrinterHandle(), m_hUseOnly);
    EXPECT_EQ(printer.Quendal_cannot_use_SetPrinterData_use_SetPrinterDataMandatoryWrapper_in_Printer_class_instead(
                  u"Written", REG_DWORD, bytes, sizeof(value)),
              ERROR_SUCCESS);
  }
  // The caller's handle is still open and sees the value.
  Printer reader(m_hUseOnly);
  const BYTE* read =
      reader.Quendal_cannot_use_GetPrinterData_use_GetPrinterDataMandatoryWrapper_in_Printer_class_instead(u"Written");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(reader.GetPrinterDataType(), REG_DWORD);
  // The size is asserted before memcmp, which would otherwise read past the end of a shorter
  // value.
  ASSERT_EQ(reader.GetPrinterDataSize(), sizeof(value));
  EXPECT_EQ(std::memcmp(read, bytes, sizeof(value)), 0);
}

TEST_F(PrinterTest, DriverFilesOfTheKindsAskedFor) {
  const CQString folder = platform::WindowsPath(platform::PrinterDriverFilesFolder()) + u"\\";
  // The kinds are bit flags and may be joined with |. The answer is one string of full paths in
  // which each path, the last one too, is closed by a semicolon.
  EXPECT_EQ(PrintDriver::GetDriverFiles(m_hUseOnly, PrintDriver::DRIVER_FILE_DRIVER | PrintDriver::DRIVER_FILE_CONFIG,
                                        CQString()),
            folder + u"PSCORE.DLL;" + folder + u"PSCOREUI.DLL;");
  const CQString dependent = PrintDriver::GetDriverFiles(m_hUseOnly, PrintDriver::DRIVER_FILE_DEPENDENT, CQString());
  // Find gives a position: 0 means the list begins with this file, 0 or more that the file is
  // somewhere in it, and a negative number that it is absent. The driver's own file must not turn
  // up among the dependent ones.
  EXPECT_EQ(dependent.Find(folder + u"Pormel.dll;"), 0);
  EXPECT_GE(dependent.Find(folder + u"Mivrel.dll;"), 0);
  EXPECT_LT(dependent.Find(u"PSCORE.DLL"), 0);
  EXPECT_TRUE(PrintDriver::GetDriverFiles(nullptr, PrintDriver::DRIVER_FILE_DEPENDENT, CQString()).IsEmpty());
}

TEST(QelvoUtilitiesPaths, FolderOfAFileEndsInItsSeparator) {
  // The name is cut after its last separator, whichever of the two kinds that is. In the mixed
  // path the last one is the slash before Pormel.dll, so the backslash before x stays. Without any
  // separator there is no folder and the result is empty.
  EXPECT_EQ(QelvoUtilities::getPathFromFileName(u"\\machine\\spool\\Pormel.dll"), u"\\machine\\spool\\");
  EXPECT_EQ(QelvoUtilities::getPathFromFileName(u"/machine/spool\\x/Pormel.dll"), u"/machine/spool\\x/");
  EXPECT_EQ(QelvoUtilities::getPathFromFileName(u"Pormel.dll"), u"");
  EXPECT_EQ(QelvoUtilities::getPathFromFileName(u""), u"");
  // The program's own file, and nothing for a handle that names no module.
  EXPECT_FALSE(QelvoUtilities::getModulePath(nullptr).IsEmpty());
  EXPECT_TRUE(QelvoUtilities::getModulePath(reinterpret_cast<HMODULE>(0x7)).IsEmpty());
}

TEST(QelvoUtilitiesPaths, ErrorTextsForReports) {
  EXPECT_EQ(QelvoUtilities::FormatLastErrorDisplayString(ERROR_MOD_NOT_FOUND, false),
            u"The specified module could not be found.");
  // The second argument adds the number in brackets after the text. A code without a known text
  // still gives a usable line, as 424242 does below.
  EXPECT_EQ(QelvoUtilities::FormatLastErrorDisplayString(ERROR_ACCESS_DENIED, true), u"Access is denied. (error 5)");
  EXPECT_EQ(QelvoUtilities::FormatLastErrorDisplayString(424242, true), u"Unknown error. (error 424242)");
}

}  // namespace
