// The common base of the devmode access strategies: the public devmode's
// features, the defaults of option features, and fields that a small devmode
// does not hold.
#include <gtest/gtest.h>

#include "complugins/devmode/MsDevmodeUsingReverseEngineering.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/support/ReportRecorder.h"

namespace {

using devmodetest::CoreLayout;
using devmodetest::TestDevmode;
using devmodetest::TestPrinter;

// Binds one access object to one test devmode. The tests mostly call the public-field helpers
// directly and pass them the devmode, which keeps the checks on the public fields. Derived
// fixtures choose another driver by passing other capabilities together with the matching layout.
class MsDevmodeBaseTest : public ::testing::Test {
 protected:
  explicit MsDevmodeBaseTest(ULONGLONG capabilities = devmodetest::PS_COLOR_PPD,
                             CoreLayout layout = CoreLayout::PostScript)
      : m_printer(capabilities), m_dm(layout), m_access(m_printer.Handle(), m_dm.Get()) {}

  TestPrinter m_printer;
  TestDevmode m_dm;
  // Declared last because its constructor takes the printer handle and the devmode pointer from
  // the two members above.
  MsDevmodeUsingReverseEngineering m_access;
};

// The print quality goes in the high 16 bits and the Y resolution in the low 16: 600 * 65536 +
// 1200 = 39322800. Asked for a value enum, the same pair reads as 5024. The write goes the other
// way, and 5029 unpacks to 400 by 200.
TEST_F(MsDevmodeBaseTest, ResolutionPacksBothFields) {
  m_dm.Get()->dmPrintQuality = 600;
  m_dm.Get()->dmYResolution = 1200;
  EXPECT_EQ(m_access.GetPublicDmFeatureValue_Helper(m_dm.Get(), FEAT_MS_RESOLUTION, false, nullptr), 39322800u);
  EXPECT_EQ(m_access.GetPublicDmFeatureValue_Helper(m_dm.Get(), FEAT_MS_RESOLUTION, true, nullptr), 5024u);

  m_dm.Get()->dmFields = 0;
  m_access.SetPublicDmFeatureValue_Helper(m_dm.Get(), FEAT_MS_RESOLUTION, 5029, true);
  EXPECT_EQ(m_dm.Get()->dmPrintQuality, 400);
  EXPECT_EQ(m_dm.Get()->dmYResolution, 200);
  EXPECT_EQ(m_dm.Get()->dmFields, DM_PRINTQUALITY | DM_YRESOLUTION);
}

TEST_F(MsDevmodeBaseTest, WritesSetTheFieldAndItsBit) {
  struct Case {
    DWORD feature;
    DWORD value;
    DWORD bit;
  };
  for (const Case& c : {Case{FEAT_MS_ORIENTATION, 2, DM_ORIENTATION}, Case{FEAT_MS_SCALE, 75, DM_SCALE},
                        Case{FEAT_MS_COPIES, 4, DM_COPIES}, Case{FEAT_MS_COLLATION, 0, DM_COLLATE},
                        Case{FEAT_MS_INTERNAL_INPUT_TRAY_DEFSOURCE, 260, DM_DEFAULTSOURCE},
                        Case{FEAT_MS_COLOR_MODE, 1, DM_COLOR}, Case{FEAT_MS_INTERNAL_SIDES_IMAGED, 3, DM_DUPLEX},
                        Case{FEAT_MS_TRUE_TYPE_OPTION, 2, DM_TTOPTION}, Case{FEAT_MS_ICM_METHOD, 3, DM_ICMMETHOD},
                        Case{FEAT_MS_ICM_INTENT, 4, DM_ICMINTENT},
                        Case{FEAT_MS_INTERNAL_MEDIA_TYPE, 257, DM_MEDIATYPE},
                        Case{FEAT_MS_INTERNAL_DITHER_TYPE, 5, DM_DITHERTYPE}}) {
    // Cleared for each case, so that the equality check below also fails when a write sets a bit
    // belonging to another field.
    m_dm.Get()->dmFields = 0;
    m_access.SetPublicDmFeatureValue_Helper(m_dm.Get(), c.feature, c.value, false);
    EXPECT_EQ(m_dm.Get()->dmFields, c.bit) << c.feature;
    DWORD found = 0;
    EXPECT_EQ(m_access.GetPublicDmFeatureValue_Helper(m_dm.Get(), c.feature, false, &found), c.value) << c.feature;
    EXPECT_EQ(found, 1u);
  }
}

// -3 has to widen to 0xFFFFFFFD. Zero extension would give 0xFFFD, which is 65533, and the sign
// would be lost.
TEST_F(MsDevmodeBaseTest, SixteenBitFieldsReadSignExtended) {
  m_dm.Get()->dmDefaultSource = -3;
  EXPECT_EQ(m_access.GetPublicDmFeatureValue_Helper(m_dm.Get(), FEAT_MS_INTERNAL_INPUT_TRAY_DEFSOURCE, false, nullptr),
            0xFFFFFFFDu);
}

// A caller that passes a found pointer can learn that the field is missing, so the read stays
// quiet. Without the pointer the same read returns 0 and raises an assertion.
TEST_F(MsDevmodeBaseTest, FeaturesWithoutAPublicFieldAreNotFoundOrAnAssertion) {
  testsupport::ReportRecorder reports;
  DWORD found = 1;
  EXPECT_EQ(m_access.GetPublicDmFeatureValue_Helper(m_dm.Get(), FEAT_MS_INTERNAL_NUP, false, &found), 0u);
  EXPECT_EQ(found, 0u);
  EXPECT_TRUE(reports.Assertions().empty());
  EXPECT_EQ(m_access.GetPublicDmFeatureValue_Helper(m_dm.Get(), FEAT_MS_INTERNAL_NUP, false, nullptr), 0u);
  EXPECT_EQ(reports.Assertions().size(), 1u);

  // Paper fields are read but never written here.
  const SHORT paper = m_dm.Get()->dmPaperSize;
  m_access.SetPublicDmFeatureValue_Helper(m_dm.Get(), FEAT_MS_INTERNAL_PAPER_SIZE, 1, false);
  EXPECT_EQ(m_dm.Get()->dmPaperSize, paper);
  ASSERT_EQ(reports.Assertions().size(), 2u);
  EXPECT_EQ(reports.Assertions()[1].expression, u"unreachable code");
}

// dmICMMethod starts at byte 188 of a DEVMODEW, past the 156 bytes claimed here, while dmCopies at
// byte 86 is inside. The 2 stored in memory must therefore not be returned. Unlike a feature with
// no public field, this is reported even though found is passed.
TEST_F(MsDevmodeBaseTest, FieldsBeyondASmallDevmodeAreAbsent) {
  m_dm.Get()->dmSize = 156;  // an older devmode: no ICM, media or dither fields
  m_dm.Get()->dmICMMethod = 2;
  testsupport::ReportRecorder reports;
  DWORD found = 1;
  EXPECT_EQ(m_access.GetPublicDmFeatureValue_Helper(m_dm.Get(), FEAT_MS_ICM_METHOD, false, &found), 0u);
  EXPECT_EQ(found, 0u);
  m_access.SetPublicDmFeatureValue_Helper(m_dm.Get(), FEAT_MS_INTERNAL_MEDIA_TYPE, 7, false);
  EXPECT_EQ(m_dm.Get()->dmMediaType, 0u);
  EXPECT_EQ(m_dm.Get()->dmFields & DM_MEDIATYPE, 0u);
  EXPECT_EQ(reports.Assertions().size(), 2u);
  // Fields inside the smaller size still work.
  EXPECT_EQ(m_access.GetPublicDmFeatureValue_Helper(m_dm.Get(), FEAT_MS_COPIES, false, &found), 1u);
  EXPECT_EQ(found, 1u);
}

TEST_F(MsDevmodeBaseTest, DefaultsAreTheFirstRowOfTheValueTable) {
  bool found = false;
  EXPECT_EQ(m_access.GetMsOptionFeatureDefaultValueAsMsValue(FEAT_MS_PS_LANGUAGE_LEVEL, found), 3u);
  EXPECT_TRUE(found);
  EXPECT_EQ(m_access.GetMsOptionFeatureDefaultValueAsValueEnum(FEAT_MS_PS_LANGUAGE_LEVEL, found), 5172u);
  EXPECT_EQ(m_access.GetMsOptionFeatureDefaultValueAsMsValue(FEAT_MS_ICM_METHOD, found), 4u);
  EXPECT_EQ(m_access.GetMsOptionFeatureDefaultValueAsValueEnum(FEAT_MS_ICM_METHOD, found), 5073u);
  // Copies is an integer feature with no value table, so asking for its default throws. The
  // halftone feature below is instead answered with 0 and found set to false.
  EXPECT_THROW(m_access.GetMsOptionFeatureDefaultValueAsValueEnum(FEAT_MS_COPIES, found),
               ExceptionMicrosoftFeatureNotFound);
  EXPECT_EQ(m_access.GetMsOptionFeatureDefaultValueAsValueEnum(FEAT_MS_UNI_HALFTONE, found), 0u);
  EXPECT_FALSE(found);
}

// After the rebind, copies must read 9 from the second devmode, which shows that no pointer to the
// first is still used. The null rebind may raise further assertions, so only the first one is
// compared.
TEST_F(MsDevmodeBaseTest, ReinitializeRebindsAndChecksTheDevmode) {
  TestDevmode other(CoreLayout::PostScript);
  other.Get()->dmCopies = 9;
  m_access.Reinitialize(other.Get());
  EXPECT_EQ(m_access.GetMsFeatureValue(FEAT_MS_COPIES, false), 9u);
  testsupport::ReportRecorder reports;
  m_access.Reinitialize(nullptr);
  ASSERT_FALSE(reports.Assertions().empty());
  EXPECT_EQ(reports.Assertions()[0].expression, u"pDm && pDm->dmSize");
}

class MsDevmodeBasePcl6Test : public MsDevmodeBaseTest {
 protected:
  MsDevmodeBasePcl6Test() : MsDevmodeBaseTest(devmodetest::PCL6_COLOR_GPD, CoreLayout::Unidrv) {}
};

// On this driver a scale write is dropped without an assertion, leaving both the field and its bit
// at 0. The default resolution is 600 by 600, packed as 600 * 65536 + 600 = 39322200.
TEST_F(MsDevmodeBasePcl6Test, ScaleIsLeftAloneAndResolutionDefaultsTo600) {
  testsupport::ReportRecorder reports;
  m_dm.Get()->dmFields = 0;
  m_access.SetPublicDmFeatureValue_Helper(m_dm.Get(), FEAT_MS_SCALE, 50, false);
  EXPECT_EQ(m_dm.Get()->dmScale, 0);
  EXPECT_EQ(m_dm.Get()->dmFields, 0u);
  EXPECT_TRUE(reports.Assertions().empty());
  bool found = false;
  EXPECT_EQ(m_access.GetMsOptionFeatureDefaultValueAsMsValue(FEAT_MS_RESOLUTION, found), 39322200u);
  EXPECT_EQ(m_access.GetMsOptionFeatureDefaultValueAsValueEnum(FEAT_MS_RESOLUTION, found), 5023u);
}

}  // namespace
