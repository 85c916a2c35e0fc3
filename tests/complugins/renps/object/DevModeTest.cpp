// DevMode: the size of the plug-in's private block, its defaults with the
// paper of the user's country, converting and merging blocks that come in.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "complugins/devmode/QPrivateDevmode.h"
#include "tests/complugins/renps/PluginTestMachine.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/ScopedEnvironment.h"
#include "tools/DriverHost/DevmodeSettings.h"
#include "tools/DriverHost/DriverDevmode.h"

namespace plugintest {
namespace {

namespace Layout = QPrivateDevmodeLayout;

// A name that fills the whole field has no terminator, so the loop also stops at the field's
// length.
std::u16string FormName(const DEVMODEW& devmode) {
  std::u16string name;
  for (int i = 0; i < CCHFORMNAME && devmode.dmFormName[i] != 0; ++i) name += devmode.dmFormName[i];
  return name;
}

// The index counts DWORDs, so index 1 reads bytes 4 to 7. Copying the bytes avoids assumptions
// about the alignment of the block.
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
  // The 16 bytes of the head are done, so 5940 remain. The fatal check stops at the first wrong
  // byte instead of reporting thousands.
  for (DWORD i = 0; i < Layout::SIZE - 16; ++i) ASSERT_EQ(rest[i], 0) << "byte " << i + 16;
}

class DevModeTest : public ::testing::Test {
 protected:
  // A constructor cannot stop the test, so a failed creation leaves a null pointer here and the
  // tests check it first.
  DevModeTest() { m_pPlugin = m_plugin.Create(); }
  ~DevModeTest() override {
    // The object is released in this body, before the member that holds the loaded plug-in is
    // destroyed.
    if (m_pPlugin != nullptr) m_pPlugin->Release();
  }

  // Gives a valid call without devmodes: the tests add the pointers they need and change the size
  // where that is the point.
  OEMDMPARAM Param() {
    OEMDMPARAM param{};
    param.cbSize = sizeof param;
    param.hPrinter = m_machine.Printer();
    param.cbBufSize = Layout::SIZE;
    return param;
  }

  // OEMDM_DEFAULT into a devmode of the driver's.
  void WriteDefaults(driverhost::DriverDevmode& devmode) {
    // Input and output are the same public devmode, so the defaults are written in place.
    OEMDMPARAM param = Param();
    param.pPublicDMIn = devmode.Public();
    param.pPublicDMOut = devmode.Public();
    param.pOEMDMOut = devmode.PluginBlock();
    ASSERT_EQ(m_pPlugin->DevMode(OEMDM_DEFAULT, &param), S_OK);
  }

  // The order matters: the plug-in is loaded with the machine, so the machine is built first and
  // destroyed last.
  PluginTestMachine m_machine;
  LoadedPlugin m_plugin{m_machine};
  IPrintOemPS2* m_pPlugin = nullptr;
};

TEST_F(DevModeTest, TheBlockIs5956Bytes) {
  ASSERT_NE(m_pPlugin, nullptr);
  OEMDMPARAM param = Param();
  // Starts at 0, so that the size found afterwards must have been written by the call.
  param.cbBufSize = 0;
  EXPECT_EQ(m_pPlugin->DevMode(OEMDM_SIZE, &param), S_OK);
  EXPECT_EQ(param.cbBufSize, 5956u);
}

// The widths and lengths are in tenths of a millimetre: 2159 by 2794 is 8.5 by 11 inches, 2100 by
// 2970 is A4. The rows show that Canada and Mexico take Letter as the United States do.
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
    // Must be in place before the defaults are written, because the paper is chosen during that
    // call; it lasts for one pass of the loop.
    const testsupport::ScopedEnvironment locale("LC_ALL", c.locale);
    driverhost::DriverDevmode devmode(u"Qelvo Office Colour", Layout::SIZE);
    // The three flags and a name field full of x are set on purpose, so that the checks see them
    // being removed. A name written without a terminator would read back as A4 followed by 30 x.
    devmode.Public()->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;
    for (int i = 0; i < CCHFORMNAME; ++i) devmode.Public()->dmFormName[i] = u'x';
    WriteDefaults(devmode);
    const DEVMODEW& dm = *devmode.Public();
    EXPECT_EQ(dm.dmPaperSize, c.paperSize) << c.locale;
    EXPECT_EQ(dm.dmPaperWidth, c.width) << c.locale;
    EXPECT_EQ(dm.dmPaperLength, c.length) << c.locale;
    EXPECT_EQ(FormName(dm), c.formName) << c.locale << ": the whole name field is cleared first";
    // The paper is to be given by its size number alone. A length or width still flagged would
    // take precedence over that number.
    EXPECT_EQ(dm.dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME), 0u) << c.locale;
    EXPECT_NE(dm.dmFields & DM_PAPERSIZE, 0u) << c.locale;
    EXPECT_EQ(dm.dmICMMethod, DMICMMETHOD_DEVICE) << c.locale;
  }
}

TEST_F(DevModeTest, DefaultsWriteAnEmptyBlock) {
  ASSERT_NE(m_pPlugin, nullptr);
  driverhost::DriverDevmode devmode(u"Qelvo Office Colour", Layout::SIZE);
  // Bytes left unwritten by the defaults would still be AB and fail the check for zero.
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
  // The size and the last field match our own head, but the signature does not, so the decision
  // cannot rest on the size alone.
  const DWORD foreignHeader[4] = {Layout::SIZE, 0x41424344, 7, 5900};
  std::memcpy(foreign.PluginBlock(), foreignHeader, sizeof foreignHeader);

  OEMDMPARAM param = Param();
  param.pPublicDMIn = foreign.Public();
  param.pPublicDMOut = current.Public();
  param.pOEMDMIn = foreign.PluginBlock();
  param.pOEMDMOut = current.PluginBlock();
  EXPECT_EQ(m_pPlugin->DevMode(OEMDM_MERGE, &param), S_OK);
  // The target held an empty block before the merge; finding it so again means that not one of the
  // 5A bytes came across.
  ExpectEmptyBlock(current.PluginBlock());
}

TEST_F(DevModeTest, ConvertAndMergeCarryABlockOfOurOwnWithItsItems) {
  ASSERT_NE(m_pPlugin, nullptr);
  const auto settings = driverhost::SampleSettings();
  driverhost::DriverDevmode incoming(u"Qelvo Office Colour", Layout::SIZE);
  WriteDefaults(incoming);
  BYTE* reserved = static_cast<BYTE*>(incoming.PluginBlock()) + 16;
  // Puts seven bytes right behind the head, in an area that is zero in an empty block, to show
  // that bytes outside the stored settings travel too.
  std::memcpy(reserved, "carried", 7);
  ASSERT_TRUE(driverhost::WriteSettings(incoming, settings));

  // As the core driver does: the defaults first, then the incoming block.
  driverhost::DriverDevmode converted(u"Qelvo Office Colour", Layout::SIZE);
  WriteDefaults(converted);
  OEMDMPARAM param = Param();
  param.pPublicDMIn = incoming.Public();
  param.pOEMDMIn = incoming.PluginBlock();
  param.pOEMDMOut = converted.PluginBlock();
  EXPECT_EQ(m_pPlugin->DevMode(OEMDM_CONVERT, &param), S_OK);
  // Compares all 5956 bytes, so converting a block of our own must not alter even the parts that
  // hold no settings.
  EXPECT_EQ(std::memcmp(converted.PluginBlock(), incoming.PluginBlock(), Layout::SIZE), 0);
  EXPECT_TRUE(driverhost::SettingsNotKept(converted, settings).empty());

  driverhost::DriverDevmode current(u"Qelvo Office Colour", Layout::SIZE);
  WriteDefaults(current);
  // Starts afresh, so that no pointer of the convert call is left in the merge call.
  param = Param();
  param.pPublicDMIn = converted.Public();
  // The merge reads what the convert wrote, so the settings must survive both steps one after the
  // other.
  param.pOEMDMIn = converted.PluginBlock();
  param.pPublicDMOut = current.Public();
  param.pOEMDMOut = current.PluginBlock();
  EXPECT_EQ(m_pPlugin->DevMode(OEMDM_MERGE, &param), S_OK);
  EXPECT_TRUE(driverhost::SettingsNotKept(current, settings).empty());
}

// The outgoing block's buffer, of exactly the size the driver states: once
// allocated at exactly that size, so that the sanitizer build catches a
// write past it, and once with guard bytes behind it, so that the normal
// build sees one.
class OutgoingBuffer {
 public:
  // The members are initialized in the order of their declaration, and the allocation uses the
  // total computed just before it. With size 0 and no guard the array has no elements, so a single
  // byte written is already outside.
  OutgoingBuffer(DWORD size, bool fGuarded)
      : m_size(size), m_total(size + (fGuarded ? GUARD : 0)), m_bytes(new BYTE[m_total]) {
    std::memset(m_bytes.get(), FILL, m_total);
  }
  void* Data() { return m_bytes.get(); }
  // Looks at the guard bytes as well as the stated size, so a write behind the buffer is noticed
  // too.
  bool Untouched() const {
    for (DWORD i = 0; i < m_total; ++i) {
      if (m_bytes[i] != FILL) return false;
    }
    return true;
  }
  DWORD Size() const { return m_size; }

 private:
  static constexpr DWORD GUARD = 64;
  static constexpr BYTE FILL = 0xE7;
  DWORD m_size;
  DWORD m_total;
  std::unique_ptr<BYTE[]> m_bytes;
};

TEST_F(DevModeTest, AnOutgoingBufferSmallerThanTheBlockFailsAndIsNotWritten) {
  ASSERT_NE(m_pPlugin, nullptr);
  driverhost::DriverDevmode incoming(u"Qelvo Office Colour", Layout::SIZE);
  WriteDefaults(incoming);
  ASSERT_TRUE(driverhost::WriteSettings(incoming, driverhost::SampleSettings()));
  struct Case {
    DWORD mode;
    DWORD cbBufSize;
  };
  // The sizes are nothing at all, the 16 bytes of the head alone, and one byte too few, so a check
  // that covers only the head would fail here.
  for (const Case& c : {Case{OEMDM_DEFAULT, 0}, Case{OEMDM_DEFAULT, 16}, Case{OEMDM_DEFAULT, Layout::SIZE - 1},
                        Case{OEMDM_CONVERT, 0}, Case{OEMDM_CONVERT, 16}, Case{OEMDM_CONVERT, Layout::SIZE - 1},
                        Case{OEMDM_MERGE, 0}, Case{OEMDM_MERGE, 16}, Case{OEMDM_MERGE, Layout::SIZE - 1}}) {
    for (bool fGuarded : {false, true}) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.cbBufSize << " bytes"
                                      << (fGuarded ? ", guarded" : ", exact"));
      OutgoingBuffer out(c.cbBufSize, fGuarded);
      // Keeps a copy of the state before the call for the last check of the pass.
      driverhost::DriverDevmode before = incoming;
      OEMDMPARAM param = Param();
      param.cbBufSize = c.cbBufSize;
      param.pPublicDMIn = incoming.Public();
      // Defaults have no incoming block; the other two modes get a good one, so only the size can
      // be the cause of the failure.
      param.pOEMDMIn = c.mode == OEMDM_DEFAULT ? nullptr : incoming.PluginBlock();
      param.pOEMDMOut = out.Data();
      // Clears the error, so that the code read after the call cannot come from an earlier one.
      SetLastError(ERROR_SUCCESS);
      EXPECT_EQ(m_pPlugin->DevMode(c.mode, &param), E_FAIL);
      EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
      EXPECT_TRUE(out.Untouched());
      // A failed call does not report the size it needs; a caller learns that from OEMDM_SIZE.
      EXPECT_EQ(param.cbBufSize, c.cbBufSize);
      // Nothing else is written either: the defaults' paper stays out of the
      // incoming devmode.
      EXPECT_EQ(std::memcmp(incoming.Public(), before.Public(), incoming.TotalSize()), 0);
    }
  }
}

TEST_F(DevModeTest, ABufferOfExactlyTheBlocksSizeIsEnough) {
  ASSERT_NE(m_pPlugin, nullptr);
  driverhost::DriverDevmode incoming(u"Qelvo Office Colour", Layout::SIZE);
  WriteDefaults(incoming);
  for (DWORD mode : {OEMDM_DEFAULT, OEMDM_CONVERT, OEMDM_MERGE}) {
    SCOPED_TRACE(mode);
    OutgoingBuffer out(Layout::SIZE, false);  // the sanitizer catches a byte more
    OEMDMPARAM param = Param();
    param.pPublicDMIn = incoming.Public();
    param.pOEMDMIn = mode == OEMDM_DEFAULT ? nullptr : incoming.PluginBlock();
    param.pOEMDMOut = out.Data();
    EXPECT_EQ(m_pPlugin->DevMode(mode, &param), S_OK);
    // The incoming block holds only defaults, so the result is the same empty block in the three
    // modes.
    ExpectEmptyBlock(out.Data());
  }
}

TEST_F(DevModeTest, TheIncomingBlockIsReadOnlyWithinTheIncomingDevmode) {
  ASSERT_NE(m_pPlugin, nullptr);
  const auto settings = driverhost::SampleSettings();
  driverhost::DriverDevmode withItems(u"Qelvo Office Colour", Layout::SIZE);
  WriteDefaults(withItems);
  ASSERT_TRUE(driverhost::WriteSettings(withItems, settings));
  // The distance from the start of the devmode to the plug-in's block: the public part and the
  // core driver's private part come first.
  const DWORD coreEnd = sizeof(DEVMODEW) + driverhost::DriverDevmode::CORE_PRIVATE_SIZE;

  // A whole block of ours with items, lying outside any devmode.
  std::vector<BYTE> looseBlock(static_cast<BYTE*>(withItems.PluginBlock()),
                               static_cast<BYTE*>(withItems.PluginBlock()) + Layout::SIZE);
  // Its header alone, allocated at exactly 16 bytes: a read past them is
  // caught by the sanitizer.
  std::vector<BYTE> looseHeader(looseBlock.begin(), looseBlock.begin() + 16);
  // The same devmode cut 500 bytes into the block (dmDriverExtra says so),
  // allocated at exactly that size.
  constexpr DWORD CUT = 500;
  std::vector<BYTE> cutDevmode(reinterpret_cast<BYTE*>(withItems.Public()),
                               reinterpret_cast<BYTE*>(withItems.Public()) + coreEnd + CUT);
  // The copy still states the full length of the original, so the field has to be lowered to match
  // the bytes that are really there.
  reinterpret_cast<DEVMODEW*>(cutDevmode.data())->dmDriverExtra =
      static_cast<WORD>(driverhost::DriverDevmode::CORE_PRIVATE_SIZE + CUT);

  struct Case {
    const char* name;
    DEVMODEW* pPublicIn;
    void* pBlockIn;
    DWORD bytesCarried;  // of the incoming block; 0: an empty block comes out
  };
  driverhost::DriverDevmode other(u"Qelvo Office Colour", Layout::SIZE);
  // The first four rows point to a block that the public devmode does not enclose, and nothing of
  // it may be used although its content is good. In the last row the block begins inside the
  // devmode and is cut off by its end.
  const Case cases[] = {
      {"a whole block outside the incoming devmode", other.Public(), looseBlock.data(), 0},
      {"a whole block and no incoming devmode", nullptr, looseBlock.data(), 0},
      {"a header outside the incoming devmode", other.Public(), looseHeader.data(), 0},
      {"a header and no incoming devmode", nullptr, looseHeader.data(), 0},
      {"a devmode that ends inside the block", reinterpret_cast<DEVMODEW*>(cutDevmode.data()),
       cutDevmode.data() + coreEnd, CUT},
  };
  for (DWORD mode : {OEMDM_CONVERT, OEMDM_MERGE}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ": " << c.name);
      driverhost::DriverDevmode out(u"Qelvo Office Colour", Layout::SIZE);
      WriteDefaults(out);
      OEMDMPARAM param = Param();
      param.pPublicDMIn = c.pPublicIn;
      param.pOEMDMIn = c.pBlockIn;
      param.pPublicDMOut = out.Public();
      param.pOEMDMOut = out.PluginBlock();
      EXPECT_EQ(m_pPlugin->DevMode(mode, &param), S_OK);
      if (c.bytesCarried == 0) {
        ExpectEmptyBlock(out.PluginBlock());
        continue;
      }
      const BYTE* block = static_cast<const BYTE*>(out.PluginBlock());
      // For the cut block bytes 16 to 499 must equal the original, 484 in all.
      EXPECT_EQ(std::memcmp(block + 16, looseBlock.data() + 16, c.bytesCarried - 16), 0);
      // From byte 500 on the result must be zero: neither old content nor bytes read from behind
      // the cut devmode.
      for (DWORD i = c.bytesCarried; i < Layout::SIZE; ++i) ASSERT_EQ(block[i], 0) << "byte " << i;
    }
  }
}

// The call answers S_OK but does nothing apart from reporting an assertion.
TEST_F(DevModeTest, AnInvalidPrinterHandleChangesNothing) {
  ASSERT_NE(m_pPlugin, nullptr);
  for (HANDLE hPrinter : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
    // A new recorder for each handle, so that the count below starts from zero.
    testsupport::ReportRecorder reports;
    driverhost::DriverDevmode devmode(u"Qelvo Office Colour", Layout::SIZE);
    std::memset(devmode.PluginBlock(), 0x11, Layout::SIZE);
    driverhost::DriverDevmode before = devmode;
    OEMDMPARAM param = Param();
    param.hPrinter = hPrinter;
    // With a size of 0 a valid printer would get 5956 from the size query and E_FAIL from the
    // other two modes. S_OK and an unchanged 0 show that the handle is checked first.
    param.cbBufSize = 0;
    param.pPublicDMIn = devmode.Public();
    param.pOEMDMOut = devmode.PluginBlock();
    for (DWORD mode : {OEMDM_SIZE, OEMDM_DEFAULT, OEMDM_MERGE}) {
      EXPECT_EQ(m_pPlugin->DevMode(mode, &param), S_OK);
    }
    EXPECT_EQ(param.cbBufSize, 0u);
    EXPECT_EQ(std::memcmp(devmode.Public(), before.Public(), devmode.TotalSize()), 0);
    const auto assertions = reports.Assertions();
    // Three modes are called, and each call reports once.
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
  // 9 is none of the modes, and the call has to say so through the return value, the last error
  // and the trace.
  EXPECT_EQ(m_pPlugin->DevMode(9, &param), E_FAIL);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(reports.HasTraceContaining(u"ERROR_INVALID_PARAMETER."));
  EXPECT_TRUE(reports.HasTraceContaining(u"DevMode Return - dwMode = 9"));
}

TEST_F(DevModeTest, AFailureInsideIsReportedOnceAndAnswersFailure) {
  ASSERT_NE(m_pPlugin, nullptr);
  testsupport::ReportRecorder reports;
  OEMDMPARAM param = Param();
  // The stated size stays at the full 5956, so the size check passes and the null pointer itself
  // is what fails.
  param.pOEMDMOut = nullptr;  // no block to write the defaults into
  EXPECT_EQ(m_pPlugin->DevMode(OEMDM_DEFAULT, &param), E_FAIL);
  const auto exceptions = reports.Exceptions();
  // Exactly one report: the exception is caught within DevMode and turned into E_FAIL, without a
  // second report on the way out.
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_EQ(exceptions[0].exceptionClass, "ExceptionInvalidArgumentNullPointer");
  EXPECT_EQ(exceptions[0].method, "RenPs::DevMode");
  EXPECT_TRUE(exceptions[0].fNotifyUser);
}

}  // namespace
}  // namespace plugintest
