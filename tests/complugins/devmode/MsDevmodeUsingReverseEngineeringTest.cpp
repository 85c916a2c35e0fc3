// Devmode access at known offsets of the core driver's private part, for a
// plug-in without IPrintCoreHelper.
#include <gtest/gtest.h>

#include <optional>

#include "complugins/devmode/MsDevmodeUsingReverseEngineering.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/support/ReportRecorder.h"

namespace {

using devmodetest::CoreLayout;
using devmodetest::TestDevmode;
using devmodetest::TestPrinter;

// Checks reads and writes of a devmode whose core driver part is reached by byte offsets instead
// of through the driver. RunSweep takes a driver, a layout and a list of features and runs, for
// each feature, the write, the read back and the report check that its Outcome calls for, with one
// devmode shared by all rows. Where a row names a core word, that word is also read raw through
// TestDevmode, so a wrong offset cannot hide behind a matching read and write. The other tests
// shape the devmode by hand to reach features that share or couple fields, core sizes, bounds and
// the choice of offset table.
enum class Outcome { RoundTrip, ReadOnly, Ignored, NotFound, OutOfBounds, Unmapped };

// What the core driver's part must hold after a write. Offsets count bytes from the start of that
// part and need not be even: the PostScript flags use both 4 and 5.
struct CoreWord {
  size_t offset;
  WORD mask;  // 0: the whole word
  WORD expected;
};

// The value is a plain value, not a value number. For RoundTrip it is written and read back, for
// ReadOnly it is what the devmode already holds, and for the other outcomes it is only what the
// write tries.
struct SweepCase {
  DWORD feature;
  DWORD value;
  Outcome outcome;
  // Left empty where the round trip through the accessor is the whole check.
  std::optional<CoreWord> where;
};

// Rows run in order on one devmode, so a later row sees what earlier ones wrote. N-up and booklet
// depend on this: they share a word, and each row's raw check must come before the next write.
void RunSweep(ULONGLONG capabilities, CoreLayout layout, const std::vector<SweepCase>& cases) {
  TestPrinter printer(capabilities);
  TestDevmode dm(layout);
  // Only the width is set. That is why the sweeps expect 2100 for feature 13 but 0 for feature 14.
  dm.Get()->dmPaperWidth = 2100;
  MsDevmodeUsingReverseEngineering access(printer.Handle(), dm.Get());
  // An unknown core size would add an assertion of its own. On failure this leaves RunSweep before
  // any row runs.
  ASSERT_TRUE(access.IsBaseDriverSafeForReverseEngineering());
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.feature);
    testsupport::ReportRecorder reports;
    switch (c.outcome) {
      case Outcome::RoundTrip:
        access.SetMsFeatureValue(c.feature, c.value, false);
        EXPECT_EQ(access.GetMsFeatureValue(c.feature, false), c.value);
        EXPECT_TRUE(reports.Assertions().empty());
        if (c.where) {
          const WORD word = dm.ReadCoreWord(c.where->offset);
          // A masked check ignores the neighbouring flags. PostScript feature 3 with value 3, for
          // example, must leave bit 0x02 set in the word at 5, whatever else that word holds.
          EXPECT_EQ(c.where->mask != 0 ? static_cast<WORD>(word & c.where->mask) : word, c.where->expected);
        }
        break;
      case Outcome::ReadOnly:
        EXPECT_EQ(access.GetMsFeatureValue(c.feature, false), c.value);
        access.SetMsFeatureValue(c.feature, 1, false);
        // The refused write of 1 is reported once and the old value is still there.
        EXPECT_EQ(access.GetMsFeatureValue(c.feature, false), c.value);
        EXPECT_EQ(reports.Assertions().size(), 1u);
        break;
      case Outcome::Ignored:
        access.SetMsFeatureValue(c.feature, c.value, false);
        // The write is dropped without a report, and the feature reads as 0 whatever was asked
        // for.
        EXPECT_EQ(access.GetMsFeatureValue(c.feature, false), 0u);
        EXPECT_TRUE(reports.Assertions().empty());
        break;
      case Outcome::NotFound:
        // A feature without a place for this driver throws in both directions instead of answering
        // a default.
        EXPECT_THROW(access.GetMsFeatureValue(c.feature, false), ExceptionMicrosoftFeatureNotFound);
        EXPECT_THROW(access.SetMsFeatureValue(c.feature, c.value, false), ExceptionMicrosoftFeatureNotFound);
        break;
      case Outcome::OutOfBounds:
        // Told apart from NotFound by the exception type: here an offset exists, but it lies
        // beyond the core driver's part.
        EXPECT_THROW(access.GetMsFeatureValue(c.feature, false), ExceptionMicrosoftPrivateDevmodeOffsetOutOfBounds);
        EXPECT_THROW(access.SetMsFeatureValue(c.feature, c.value, false),
                     ExceptionMicrosoftPrivateDevmodeOffsetOutOfBounds);
        break;
      case Outcome::Unmapped:
        access.SetMsFeatureValue(c.feature, c.value, false);
        EXPECT_EQ(access.GetMsFeatureValue(c.feature, false), 0u);
        // Nothing is thrown; the write and the read report one assertion each, and the read gives
        // 0.
        EXPECT_EQ(reports.Assertions().size(), 2u);
        break;
    }
  }
}

TEST(ReverseEngineeringAccess, EveryFeatureOfThePostScriptCoreDriver) {
  // The words at 4 and 5 overlap by one byte. With the low byte first, the masks of word 4 fall in
  // byte 4 and those of word 5 in byte 5, so the five flags do not disturb each other. Resolution
  // 39322800 is 600 * 65536 + 1200, two numbers in one value. N-up 2 puts 2 into the word at 136,
  // and booklet 1 then turns the same word into 6.
  RunSweep(devmodetest::PS_COLOR_PPD, CoreLayout::PostScript,
           {
               {3, 3, Outcome::RoundTrip, CoreWord{5, 0x02, 0x02}},
               {4, 80, Outcome::RoundTrip, std::nullopt},
               {5, 3, Outcome::RoundTrip, std::nullopt},
               {6, 0, Outcome::RoundTrip, std::nullopt},
               {7, 261, Outcome::RoundTrip, std::nullopt},
               {8, 39322800, Outcome::RoundTrip, std::nullopt},
               {9, 1, Outcome::RoundTrip, std::nullopt},
               {10, 2, Outcome::RoundTrip, std::nullopt},
               {11, 2, Outcome::RoundTrip, std::nullopt},
               {12, DMPAPER_A4, Outcome::ReadOnly, std::nullopt},
               {13, 2100, Outcome::ReadOnly, std::nullopt},
               {14, 0, Outcome::ReadOnly, std::nullopt},
               {15, 2, Outcome::RoundTrip, std::nullopt},
               {16, 3, Outcome::RoundTrip, std::nullopt},
               {17, 262, Outcome::RoundTrip, std::nullopt},
               {18, 4, Outcome::RoundTrip, std::nullopt},
               {19, 2, Outcome::RoundTrip, CoreWord{136, 0, 2}},
               {20, 1, Outcome::RoundTrip, CoreWord{136, 0, 6}},
               {21, 1, Outcome::RoundTrip, CoreWord{132, 0, 1}},
               {22, 1, Outcome::NotFound, std::nullopt},
               {23, 1, Outcome::RoundTrip, CoreWord{5, 0x20, 0x20}},
               {24, 2, Outcome::RoundTrip, CoreWord{124, 0, 2}},
               {25, 2, Outcome::RoundTrip, CoreWord{140, 0, 2}},
               {26, 1, Outcome::RoundTrip, CoreWord{4, 0x02, 0x02}},
               {27, 1, Outcome::RoundTrip, CoreWord{4, 0x04, 0x04}},
               {28, 1, Outcome::RoundTrip, CoreWord{4, 0x10, 0x10}},
               {29, 3, Outcome::RoundTrip, CoreWord{128, 0, 3}},
               {30, 1, Outcome::NotFound, std::nullopt},
               {31, 1, Outcome::Unmapped, std::nullopt},
               {32, 1, Outcome::Unmapped, std::nullopt},
               {33, 1, Outcome::Unmapped, std::nullopt},
               {34, 1, Outcome::Unmapped, std::nullopt},
               {35, 1, Outcome::Unmapped, std::nullopt},
           });
}

TEST(ReverseEngineeringAccess, EveryFeatureOfTheUnidrvCoreDriver) {
  // Features 23 and 30 are stored inverted: value 0 sets their bit. Feature 22 is a 32-bit value
  // with its high half at 30, hence 0xFFFF after 0xFFFFFFFF and 0 after 2. The offsets written as
  // 48 + n count from a second block that starts at 48. Resolution 39322200 is 600 * 65536 + 600.
  RunSweep(devmodetest::PCL6_COLOR_GPD, CoreLayout::Unidrv,
           {
               {3, 2, Outcome::RoundTrip, std::nullopt},
               {4, 80, Outcome::Ignored, std::nullopt},
               {5, 3, Outcome::RoundTrip, std::nullopt},
               {6, 0, Outcome::RoundTrip, std::nullopt},
               {7, 261, Outcome::RoundTrip, std::nullopt},
               {8, 39322200, Outcome::RoundTrip, std::nullopt},
               {9, 1, Outcome::RoundTrip, std::nullopt},
               {10, 3, Outcome::RoundTrip, std::nullopt},
               {11, 2, Outcome::RoundTrip, std::nullopt},
               {12, DMPAPER_A4, Outcome::ReadOnly, std::nullopt},
               {13, 2100, Outcome::ReadOnly, std::nullopt},
               {14, 0, Outcome::ReadOnly, std::nullopt},
               {15, 2, Outcome::RoundTrip, std::nullopt},
               {16, 3, Outcome::RoundTrip, std::nullopt},
               {17, 262, Outcome::RoundTrip, std::nullopt},
               {18, 4, Outcome::RoundTrip, std::nullopt},
               {19, 3, Outcome::RoundTrip, CoreWord{24, 0, 3}},
               {20, 1, Outcome::RoundTrip, CoreWord{24, 0, 6}},
               {21, 1, Outcome::RoundTrip, CoreWord{20, 0, 1}},
               {22, 0xFFFFFFFF, Outcome::RoundTrip, CoreWord{30, 0, 0xFFFF}},
               {22, 2, Outcome::RoundTrip, CoreWord{30, 0, 0}},
               {23, 0, Outcome::RoundTrip, CoreWord{16, 0x10, 0x10}},
               {24, 1, Outcome::OutOfBounds, std::nullopt},
               {25, 1, Outcome::OutOfBounds, std::nullopt},
               {26, 1, Outcome::NotFound, std::nullopt},
               {27, 1, Outcome::NotFound, std::nullopt},
               {28, 1, Outcome::NotFound, std::nullopt},
               {29, 1, Outcome::OutOfBounds, std::nullopt},
               {30, 0, Outcome::RoundTrip, CoreWord{16, 0x02, 0x02}},
               {31, 1, Outcome::Unmapped, std::nullopt},
               {32, 1, Outcome::RoundTrip, CoreWord{48 + 4, 0, 1}},
               {33, 2, Outcome::RoundTrip, CoreWord{48 + 10, 0, 2}},
               {34, 0, Outcome::RoundTrip, CoreWord{48 + 8, 0, 0}},
               {35, 1, Outcome::RoundTrip, CoreWord{48 + 6, 0, 1}},
           });
}

// The accessor is built over the devmode in the constructor, so a test that changes the size of
// the core part afterwards has to call Reinitialize.
class ReverseEngineeringUnidrv : public ::testing::Test {
 protected:
  explicit ReverseEngineeringUnidrv(ULONGLONG capabilities = devmodetest::PCL5_COLOR_GPD)
      : m_printer(capabilities), m_dm(CoreLayout::Unidrv), m_access(m_printer.Handle(), m_dm.Get()) {}

  TestPrinter m_printer;
  TestDevmode m_dm;
  // Must stay below the printer and the devmode: members are initialised in declaration order, and
  // this one takes a handle and a pointer from them.
  MsDevmodeUsingReverseEngineering m_access;
};

TEST_F(ReverseEngineeringUnidrv, ColourPrintingModeAlsoSetsThePublicColour) {
  // Cleared so that the check further down can show that the coupling writes dmColor but sets no
  // bit in dmFields.
  m_dm.Get()->dmFields = 0;
  // 5971 is stored as 0 and 5970 as 1, and each write brings dmColor into line with it.
  m_access.SetMsFeatureValue(FEAT_MS_INTERNAL_UNI_COLOR_PRINTING_MODE, 5971, true);  // monochrome
  EXPECT_EQ(m_dm.ReadCoreWord(48 + 10), 0);
  EXPECT_EQ(m_dm.Get()->dmColor, DMCOLOR_MONOCHROME);
  m_access.SetMsFeatureValue(FEAT_MS_INTERNAL_UNI_COLOR_PRINTING_MODE, 5970, true);  // colour
  EXPECT_EQ(m_dm.ReadCoreWord(48 + 10), 1);
  EXPECT_EQ(m_dm.Get()->dmColor, DMCOLOR_COLOR);
  EXPECT_EQ(m_dm.Get()->dmFields, 0u);
  EXPECT_EQ(m_access.GetMsFeatureValue(FEAT_MS_INTERNAL_UNI_COLOR_PRINTING_MODE, true), 5970u);
}

TEST_F(ReverseEngineeringUnidrv, NupAndBookletShareTheLayoutWord) {
  // The word at 24 holds 6 for a booklet and the N-up value otherwise. N-up 0 leaves a 6 alone and
  // reads as 7240 meanwhile, while N-up 2 replaces it. Booklet 0 clears the word only if it is 6,
  // so it cannot undo a 4-up, and booklet 2 changes nothing.
  m_access.SetMsFeatureValue(FEAT_MS_INTERNAL_BOOKLET, 1, false);
  m_access.SetMsFeatureValue(FEAT_MS_INTERNAL_NUP, 0, false);  // booklet stays
  EXPECT_EQ(m_dm.ReadCoreWord(24), 6);
  EXPECT_EQ(m_access.GetMsFeatureValue(FEAT_MS_INTERNAL_NUP, true), 7240u);
  m_access.SetMsFeatureValue(FEAT_MS_INTERNAL_NUP, 2, false);
  EXPECT_EQ(m_dm.ReadCoreWord(24), 2);
  m_access.SetMsFeatureValue(FEAT_MS_INTERNAL_BOOKLET, 0, false);  // 4-up is no booklet to end
  EXPECT_EQ(m_dm.ReadCoreWord(24), 2);
  m_access.SetMsFeatureValue(FEAT_MS_INTERNAL_BOOKLET, 2, false);  // no such booklet value
  EXPECT_EQ(m_dm.ReadCoreWord(24), 2);
  m_access.SetMsFeatureValue(FEAT_MS_INTERNAL_BOOKLET, 1, false);
  m_access.SetMsFeatureValue(FEAT_MS_INTERNAL_BOOKLET, 0, false);
  EXPECT_EQ(m_dm.ReadCoreWord(24), 0);
}

TEST_F(ReverseEngineeringUnidrv, FailedWriteChangesNothing) {
  // The word at 8 holds the size of the core part. With 30 bytes, the low half of the macro at 28
  // to 29 is inside and the high half at 30 to 31 is outside. Reinitialize makes the accessor take
  // up the new size.
  m_dm.WriteCoreWord(8, 30);  // a core part too short for the quality macro's high half
  m_access.Reinitialize(m_dm.Get());
  m_dm.WriteCoreWord(28, 0x1234);
  EXPECT_THROW(m_access.SetMsFeatureValue(FEAT_MS_INTERNAL_UNI_QUALITY_MACRO, 0xFFFFFFFF, false),
               ExceptionMicrosoftPrivateDevmodeOffsetOutOfBounds);
  // Both halves must be checked before either is written. Writing them in turn would leave 0xFFFF
  // here when the exception comes.
  EXPECT_EQ(m_dm.ReadCoreWord(28), 0x1234);
}

TEST(ReverseEngineeringVersions, KnownCoreSizesAreSafeAndOthersWarnButStillWork) {
  struct Case {
    ULONGLONG capabilities;
    CoreLayout layout;
    WORD coreSize;
    bool safe;
  };
  // Known sizes are single numbers, not a range: 716 lies between two known PostScript sizes and
  // 568 between two Unidrv ones, and both are still unknown.
  for (const Case& c : {Case{devmodetest::PS_COLOR_PPD, CoreLayout::PostScript, 708, true},
                        Case{devmodetest::PS_COLOR_PPD, CoreLayout::PostScript, 724, true},
                        Case{devmodetest::PS_COLOR_PPD, CoreLayout::PostScript, 716, false},
                        Case{devmodetest::PCL6_COLOR_GPD, CoreLayout::Unidrv, 560, true},
                        Case{devmodetest::PCL6_COLOR_GPD, CoreLayout::Unidrv, 564, true},
                        Case{devmodetest::PCL6_COLOR_GPD, CoreLayout::Unidrv, 568, false},
                        Case{devmodetest::PCL6_COLOR_GPD, CoreLayout::Unidrv, 572, true}}) {
    SCOPED_TRACE(c.coreSize);
    TestPrinter printer(c.capabilities);
    TestDevmode dm(c.layout, c.coreSize);
    // Has to exist before the accessor, whose construction reports the unknown size.
    testsupport::ReportRecorder reports;
    MsDevmodeUsingReverseEngineering access(printer.Handle(), dm.Get());
    EXPECT_EQ(access.IsBaseDriverSafeForReverseEngineering(), c.safe);
    EXPECT_EQ(reports.Assertions().size(), c.safe ? 0u : 1u);
    EXPECT_EQ(access.GetCorePrivateDevmodeSize(), c.coreSize);

    // The write and the read work for each size; an unknown one only adds the two traces, one
    // about access as such and one about writing.
    access.SetMsFeatureValue(FEAT_MS_PAGE_ORDER, 1, false);
    EXPECT_EQ(access.GetMsFeatureValue(FEAT_MS_PAGE_ORDER, false), 1u);
    EXPECT_EQ(reports.HasTraceContaining(u"WARNING: Reverse engineering used to access Microsoft Public Devmode."),
              !c.safe);
    EXPECT_EQ(reports.HasTraceContaining(u"DANGER: Reverse engineering is being used to WRITE"), !c.safe);
    EXPECT_TRUE(access.IsMsFeatureSupported(FEAT_MS_UNI_HALFTONE));
    // The answer is true even for a feature number that stands for nothing here, so it says
    // nothing about whether a read or write will succeed.
    EXPECT_TRUE(access.IsMsFeatureSupported(999));
  }
}

TEST(ReverseEngineeringBounds, CorePartIsBoundedByTheDriverExtra) {
  TestPrinter printer(devmodetest::PS_COLOR_PPD);
  TestDevmode dm(CoreLayout::PostScript);
  // The usable size is the smaller of what the core part claims and what dmDriverExtra allows,
  // here 134 instead of 708. The page order word ends exactly at that limit and can still be read;
  // the N-up word at 136 cannot.
  dm.Get()->dmDriverExtra = 134;  // the core part says 708
  testsupport::ReportRecorder reports;
  MsDevmodeUsingReverseEngineering access(printer.Handle(), dm.Get());
  EXPECT_EQ(access.GetCorePrivateDevmodeSize(), 134u);
  EXPECT_EQ(access.GetMsFeatureValue(FEAT_MS_PAGE_ORDER, false), 0u);  // 132..133 inside
  // Caught by hand instead of with EXPECT_THROW, because the message has to name both the offset
  // and the size.
  try {
    access.GetMsFeatureValue(FEAT_MS_INTERNAL_NUP, false);  // 136 outside
    ADD_FAILURE() << "no exception";
  } catch (const ExceptionMicrosoftPrivateDevmodeOffsetOutOfBounds& exception) {
    EXPECT_NE(exception.GetExceptionMesage().Find(u"could not be read via reverse engineering because the specified "
                                                  u"offset, 136, exceeds the private devmode size, 134"),
              -1);
  }

  // Here the size becomes 0, not the smaller number, so the page order offset is out of bounds
  // too. Reinitialize is needed because the size is not worked out again by itself when
  // dmDriverExtra changes.
  for (WORD extra : {116, 10}) {
    dm.Get()->dmDriverExtra = extra;
    access.Reinitialize(dm.Get());
    EXPECT_EQ(access.GetCorePrivateDevmodeSize(), 0u);
    EXPECT_THROW(access.SetMsFeatureValue(FEAT_MS_PAGE_ORDER, 1, false),
                 ExceptionMicrosoftPrivateDevmodeOffsetOutOfBounds);
  }
}

TEST(ReverseEngineeringTables, OffsetTableFollowsTheDriver) {
  struct Case {
    ULONGLONG capabilities;
    const MsPrivateDmOffset* table;
    size_t assertions;
  };
  // Tables are compared by address, so two tables with equal contents would not pass for each
  // other. Having no table is no error in itself: the XPS driver has none and stays silent.
  for (const Case& c : {Case{devmodetest::PCL5_COLOR_GPD, g_aMsOffsetsPcl5Color, 0},
                        Case{devmodetest::PCL5_MONO_GPD, g_aMsOffsetsPcl5, 0},
                        Case{devmodetest::PCL6_COLOR_GPD, g_aMsOffsetsPcl6Color, 0},
                        Case{devmodetest::PCL6_MONO_GPD, g_aMsOffsetsPcl6, 0},
                        Case{devmodetest::XPS_COLOR_GPD, nullptr, 0}, Case{0x800 | 0x8, nullptr, 1}}) {
    TestPrinter printer(c.capabilities);
    TestDevmode dm(CoreLayout::Unidrv);
    testsupport::ReportRecorder reports;
    MsDevmodeUsingReverseEngineering access(printer.Handle(), dm.Get());
    EXPECT_EQ(access.GetOemFeatureOffsets(), c.table) << c.capabilities;
    // A driver of no known language has no table, and says so.
    EXPECT_EQ(reports.Assertions().size(), c.assertions) << c.capabilities;
    // The access mode is the same for all drivers here, with or without a table.
    EXPECT_EQ(access.GetAccessMode(), 3u);
  }
}

}  // namespace
