// DevMode: the size of the plug-in's private block, its defaults with the
// paper of the user's country, converting and merging blocks that come in.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "complugins/devmode/QPrivateDevmode.h"
#include "tests/complugins/renps/PluginTestMachine.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/ScopedEnvironment.h"
#include "tools/DriverHost/DriverDevmode.h"

namespace plugintest {
namespace {

namespace Layout = QPrivateDevmodeLayout;

std::u16string FormName(const DEVMODEW& devmode) {
  std::u16string name;
  for (int i = 0; i < CCHFORMNAME && devmode.dmFormName[i] != 0; ++i) name += devmode.dmFormName[i];
  return name;
}

DWORD HeaderField(void* block, int index) {
  DWORD value = 0;
  std::memcpy(&value, static_cast<BYTE*>(block) + 4 * index, sizeof value);
  return value;
}

// An empty block: its head reads 5956, the signature, 1, 5900; all else is
// zero.
void ExpectEmptyBlock(void* block) {
  EXPECT_EQ(HeaderField(block, 0), 5956u);
  EXPECT_EQ(HeaderField(block, 1), Layout::SIGNATURE);
  EXPECT_EQ(HeaderField(block, 2), 1u);
  EXPECT_EQ(HeaderField(block, 3), 5900u);
  const BYTE* rest = static_cast<BYTE*>(block) + 16;
  for (DWORD i = 0; i < Layout::SIZE - 16; ++i) ASSERT_EQ(rest[i], 0) << "byte " << i + 16;
}

class DevModeTest : public ::testing::Test {
 protected:
  DevModeTest() { m_pPlugin = m_plugin.Create(); }
  ~DevModeTest() override {
    if (m_pPlugin != nullptr) m_pPlugin->Release();
  }

  OEMDMPARAM Param() {
    OEMDMPARAM param{};
    param.cbSize = sizeof param;
    param.hPrinter = m_machine.Printer();
    param.cbBufSize = Layout::SIZE;
    return param;
  }

  // OEMDM_DEFAULT into a devmode of the driver's.
  void WriteDefaults(driverhost::DriverDevmode& devmode) {
    OEMDMPARAM param = Param();
    param.pPublicDMIn = devmode.Public();
    param.pPublicDMOut = devmode.Public();
    param.pOEMDMOut = devmode.PluginBlock();
    ASSERT_EQ(m_pPlugin->DevMode(OEMDM_DEFAULT, &param), S_OK);
  }

  PluginTestMachine m_machine;
  LoadedPlugin m_plugin{m_machine};
  IPrintOemPS2* m_pPlugin = nullptr;
};

TEST_F(DevModeTest, TheBlockIs5956Bytes) {
  ASSERT_NE(m_pPlugin, nullptr);
  OEMDMPARAM param = Param();
  param.cbBufSize = 0;
  EXPECT_EQ(m_pPlugin->DevMode(OEMDM_SIZE, &param), S_OK);
  EXPECT_EQ(param.cbBufSize, 5956u);
}

TEST_F(DevModeTest, DefaultsTakeThePaperOfTheUsersCountry) {
  ASSERT_NE(m_pPlugin, nullptr);
  struct Case {
    const char* locale;
    SHORT paperSize;
    SHORT width;
    SHORT length;
    std::u16string formName;
  };
  for (const Case& c : {Case{"en_US.UTF-8", DMPAPER_LETTER, 2159, 2794, u"Letter"},
                        Case{"fr_CA.UTF-8", DMPAPER_LETTER, 2159, 2794, u"Letter"},
                        Case{"es_MX.UTF-8", DMPAPER_LETTER, 2159, 2794, u"Letter"},
                        Case{"de_DE.UTF-8", DMPAPER_A4, 2100, 2970, u"A4"},
                        Case{"en_GB.UTF-8", DMPAPER_A4, 2100, 2970, u"A4"},
                        Case{"ja_JP.UTF-8", DMPAPER_A4, 2100, 2970, u"A4"}}) {
    const testsupport::ScopedEnvironment locale("LC_ALL", c.locale);
    driverhost::DriverDevmode devmode(u"Qelvo Office Colour", Layout::SIZE);
    devmode.Public()->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;
    for (int i = 0; i < CCHFORMNAME; ++i) devmode.Public()->dmFormName[i] = u'x';
    WriteDefaults(devmode);
    const DEVMODEW& dm = *devmode.Public();
    EXPECT_EQ(dm.dmPaperSize, c.paperSize) << c.locale;
    EXPECT_EQ(dm.dmPaperWidth, c.width) << c.locale;
    EXPECT_EQ(dm.dmPaperLength, c.length) << c.locale;
    EXPECT_EQ(FormName(dm), c.formName) << c.locale << ": the whole name field is cleared first";
    EXPECT_EQ(dm.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME), 0u) << c.locale;
    EXPECT_NE(dm.dmFields & DM_PAPERSIZE, 0u) << c.locale;
    EXPECT_EQ(dm.dmICMMethod, DMICMMETHOD_DEVICE) << c.locale;
  }
}

TEST_F(DevModeTest, DefaultsWriteAnEmptyBlock) {
  ASSERT_NE(m_pPlugin, nullptr);
  driverhost::DriverDevmode devmode(u"Qelvo Office Colour", Layout::SIZE);
  std::memset(devmode.PluginBlock(), 0xAB, Layout::SIZE);
  WriteDefaults(devmode);
  ExpectEmptyBlock(devmode.PluginBlock());
}

TEST_F(DevModeTest, MergeOfAForeignBlockLeavesAnEmptyBlockOfOurOwn) {
  ASSERT_NE(m_pPlugin, nullptr);
  driverhost::DriverDevmode current(u"Qelvo Office Colour", Layout::SIZE);
  WriteDefaults(current);
  driverhost::DriverDevmode foreign(u"Qelvo Office Colour", Layout::SIZE);
  std::memset(foreign.PluginBlock(), 0x5A, Layout::SIZE);
  const DWORD foreignHeader[4] = {Layout::SIZE, 0x41424344, 7, 5900};
  std::memcpy(foreign.PluginBlock(), foreignHeader, sizeof foreignHeader);

  OEMDMPARAM param = Param();
  param.pPublicDMIn = foreign.Public();
  param.pPublicDMOut = current.Public();
  param.pOEMDMIn = foreign.PluginBlock();
  param.pOEMDMOut = current.PluginBlock();
  EXPECT_EQ(m_pPlugin->DevMode(OEMDM_MERGE, &param), S_OK);
  ExpectEmptyBlock(current.PluginBlock());
}

TEST_F(DevModeTest, ConvertCarriesABlockOfOurOwnOver) {
  ASSERT_NE(m_pPlugin, nullptr);
  driverhost::DriverDevmode incoming(u"Qelvo Office Colour", Layout::SIZE);
  WriteDefaults(incoming);
  BYTE* reserved = static_cast<BYTE*>(incoming.PluginBlock()) + 16;
  std::memcpy(reserved, "carried", 7);
  driverhost::DriverDevmode converted(u"Qelvo Office Colour", Layout::SIZE);
  WriteDefaults(converted);
  OEMDMPARAM param = Param();
  param.pPublicDMIn = incoming.Public();
  param.pOEMDMIn = incoming.PluginBlock();
  param.pOEMDMOut = converted.PluginBlock();
  EXPECT_EQ(m_pPlugin->DevMode(OEMDM_CONVERT, &param), S_OK);
  EXPECT_EQ(std::memcmp(converted.PluginBlock(), incoming.PluginBlock(), Layout::SIZE), 0);
}

TEST_F(DevModeTest, AnInvalidPrinterHandleChangesNothing) {
  ASSERT_NE(m_pPlugin, nullptr);
  for (HANDLE hPrinter : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
    testsupport::ReportRecorder reports;
    driverhost::DriverDevmode devmode(u"Qelvo Office Colour", Layout::SIZE);
    std::memset(devmode.PluginBlock(), 0x11, Layout::SIZE);
    driverhost::DriverDevmode before = devmode;
    OEMDMPARAM param = Param();
    param.hPrinter = hPrinter;
    param.cbBufSize = 0;
    param.pPublicDMIn = devmode.Public();
    param.pOEMDMOut = devmode.PluginBlock();
    for (DWORD mode : {OEMDM_SIZE, OEMDM_DEFAULT, OEMDM_MERGE}) {
      EXPECT_EQ(m_pPlugin->DevMode(mode, &param), S_OK);
    }
    EXPECT_EQ(param.cbBufSize, 0u);
    EXPECT_EQ(std::memcmp(devmode.Public(), before.Public(), devmode.TotalSize()), 0);
    const auto assertions = reports.Assertions();
    ASSERT_EQ(assertions.size(), 3u);
    EXPECT_EQ(assertions[0].header, u"Q_UNREACHABLE...() Failure!");
    EXPECT_NE(assertions[0].message.Find(u"which is invalid. Look back through the call stack"), -1);
    EXPECT_EQ(assertions[0].method, "RenPs::DevMode");
  }
}

TEST_F(DevModeTest, AnUnknownModeFailsWithInvalidParameter) {
  ASSERT_NE(m_pPlugin, nullptr);
  testsupport::ReportRecorder reports;
  OEMDMPARAM param = Param();
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(m_pPlugin->DevMode(9, &param), E_FAIL);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(reports.HasTraceContaining(u"ERROR_INVALID_PARAMETER."));
  EXPECT_TRUE(reports.HasTraceContaining(u"DevMode Return - dwMode = 9"));
}

TEST_F(DevModeTest, AFailureInsideIsReportedOnceAndAnswersFailure) {
  ASSERT_NE(m_pPlugin, nullptr);
  testsupport::ReportRecorder reports;
  OEMDMPARAM param = Param();
  param.pOEMDMOut = nullptr;  // no block to write the defaults into
  EXPECT_EQ(m_pPlugin->DevMode(OEMDM_DEFAULT, &param), E_FAIL);
  const auto exceptions = reports.Exceptions();
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_EQ(exceptions[0].exceptionClass, "ExceptionInvalidArgumentNullPointer");
  EXPECT_EQ(exceptions[0].method, "RenPs::DevMode");
  EXPECT_TRUE(exceptions[0].fNotifyUser);
}

}  // namespace
}  // namespace plugintest
