// Devmode access through the core driver's IPrintCoreHelper, with the guard
// that keeps the public devmode's paper fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "complugins/devmode/MsDevmodeUsingIPrintCoreHelper.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/support/CoreDriverHelper.h"
#include "tests/support/ReportRecorder.h"

namespace {

using devmodetest::CoreLayout;
using devmodetest::TestDevmode;
using devmodetest::TestPrinter;

// Runs MsDevmodeUsingIPrintCoreHelper against a simulated core driver and checks where a feature
// value ends up: in a core driver option, in the public devmode, or nowhere. The fixture owns the
// printer, the devmode and the core driver, and Access() builds the accessor over them on first
// use, so a test can still prepare any of them beforehand. Where the paper matters, a PaperFields
// snapshot is taken once the devmode is set up and compared with a second one after the calls.
// Failures are injected into the core driver, and the recorded calls and assertions show how the
// accessor dealt with them.
struct PaperFields {
  SHORT size;
  SHORT width;
  SHORT length;
  std::u16string form;
  DWORD bits;

  static PaperFields Of(const DEVMODEW* dm) {
    // The form name is read up to its terminator, so dmFormName must be terminated when this is
    // called. Of dmFields only the bits in PAPER_FIELD_BITS are kept, so a feature write that sets
    // some other field bit does not count as a change of paper.
    return {dm->dmPaperSize, dm->dmPaperWidth, dm->dmPaperLength, std::u16string(dm->dmFormName),
            dm->dmFields & MsDevmodeUsingIPrintCoreHelper::PAPER_FIELD_BITS};
  }
  bool operator==(const PaperFields&) const = default;
};

class IPrintCoreHelperAccess : public ::testing::Test {
 protected:
  // TEST_F constructs the fixture without arguments, so its tests run with PS_COLOR_PPD. The
  // devmode layout has to match the driver: capabilities with the 0x200 bit get the PostScript
  // core part, the rest the Unidrv one.
  explicit IPrintCoreHelperAccess(ULONGLONG capabilities = devmodetest::PS_COLOR_PPD)
      : m_printer(capabilities),
        m_dm(capabilities & 0x200 ? CoreLayout::PostScript : CoreLayout::Unidrv) {
    // Both options are stored before Access() can build the accessor, so they are there for
    // whatever its constructor asks.
    m_core.StoreOption(nullptr, "%MetafileSpooling", "True");
    m_core.StoreOption(nullptr, "%PagePerSheet", "1");
  }

  // The first call builds the accessor, later calls return the same one, and the reference stays
  // good for the life of the fixture. The null third argument is the options devmode; the core
  // driver then receives a null devmode with size 0.
  MsDevmodeUsingIPrintCoreHelper& Access() {
    if (!m_access) m_access = std::make_unique<MsDevmodeUsingIPrintCoreHelper>(m_printer.Handle(), &m_core, nullptr, m_dm.Get());
    return *m_access;
  }

  // The core driver rewrites the paper fields during each of its calls.
  void CoreRewritesPaper() {
    // This only arms the rewrite: the devmode keeps its own paper until the next core driver call.
    // Legal, 215.9 by 355.6 mm in tenths of a millimetre, differs from the fixture's A4, so a
    // missing restore shows up in the comparison.
    m_core.RewritePaperFieldsDuringCalls(m_dm.Get(), DMPAPER_LEGAL, 2159, 3556, u"Legal", DM_PAPERSIZE);
  }

  TestPrinter m_printer;
  TestDevmode m_dm;
  testsupport::CoreDriverHelper m_core;
  // Declared last and so destroyed first, while the printer, the devmode and the core driver it
  // was given still exist.
  std::unique_ptr<MsDevmodeUsingIPrintCoreHelper> m_access;
};

// Reading and writing every MS feature of a PostScript driver: where each
// one goes, and that the paper fields come through every call unchanged.
TEST_F(IPrintCoreHelperAccess, EveryFeatureGoesToItsPlaceAndThePaperFieldsStay) {
  MsDevmodeUsingIPrintCoreHelper& access = Access();
  CoreRewritesPaper();
  // A4 in tenths of a millimetre. The rows for features 13 and 14 expect exactly these numbers,
  // and they must be in place before the snapshot, or the first comparison would fail.
  m_dm.Get()->dmPaperWidth = 2100;
  m_dm.Get()->dmPaperLength = 2970;
  m_dm.Get()->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
  const PaperFields paper = PaperFields::Of(m_dm.Get());

  // CoreDriver features are written and read as options. CoreDriverWritePublicRead ones are
  // written as options but read from the public devmode. Public ones make no core driver call at
  // all. ReadOnly ones answer reads and report a write. NotMapped ones read as 0 and report both
  // directions.
  enum class Place { CoreDriver, CoreDriverWritePublicRead, Public, ReadOnly, NotMapped };
  struct Case {
    DWORD feature;
    DWORD valueEnumOrValue;  // a value number for option features, a plain value for integer ones
    bool fAsValueEnum;
    Place place;
    // Null where no option is involved. The loop reads keyword and option only for the two places
    // that write to the core driver, since building a std::string from null is undefined.
    const char* keyword;
    const char* option;
  };
  // Features 19 and 20 share one keyword: row 19 stores "4" and row 20 replaces it with "Booklet".
  // This works because each row is read back before the next one runs.
  const Case cases[] = {
      {3, 5011, true, Place::CoreDriverWritePublicRead, "%Orientation", "Landscape"},
      {4, 80, false, Place::Public, nullptr, nullptr},
      {5, 3, false, Place::Public, nullptr, nullptr},
      {6, 5411, true, Place::Public, nullptr, nullptr},
      {7, 261, false, Place::Public, nullptr, nullptr},
      {8, 5026, true, Place::CoreDriverWritePublicRead, "Resolution", "1200x1200dpi"},
      {9, 5971, true, Place::Public, nullptr, nullptr},
      {10, 5422, true, Place::CoreDriverWritePublicRead, "Duplex", "DuplexTumble"},
      {11, 5051, true, Place::Public, nullptr, nullptr},
      {12, 9, false, Place::ReadOnly, nullptr, nullptr},
      {13, 2100, false, Place::ReadOnly, nullptr, nullptr},
      {14, 2970, false, Place::ReadOnly, nullptr, nullptr},
      {15, 5071, true, Place::Public, nullptr, nullptr},
      {16, 5091, true, Place::Public, nullptr, nullptr},
      {17, 262, false, Place::Public, nullptr, nullptr},
      {18, 4, false, Place::Public, nullptr, nullptr},
      {19, 7242, true, Place::CoreDriver, "%PagePerSheet", "4"},
      {20, 5111, true, Place::CoreDriver, "%PagePerSheet", "Booklet"},
      {21, 5121, true, Place::CoreDriver, "%PageOrder", "BackToFront"},
      {22, 1, false, Place::NotMapped, nullptr, nullptr},
      {23, 5150, true, Place::CoreDriver, "%MetafileSpooling", "False"},
      {24, 5162, true, Place::CoreDriver, "%OutputFormat", "EPS"},
      {25, 5171, true, Place::CoreDriver, "%OutputPSLevel", "2"},
      {26, 5180, true, Place::CoreDriver, "%PSErrorHandler", "False"},
      {27, 5191, true, Place::CoreDriver, "%Mirroring", "True"},
      {28, 1, false, Place::NotMapped, nullptr, nullptr},
      {29, 5212, true, Place::CoreDriver, "%TTDownloadFormat", "Bitmap"},
      {30, 1, false, Place::NotMapped, nullptr, nullptr},
      {31, 1, false, Place::NotMapped, nullptr, nullptr},
      {32, 1, false, Place::NotMapped, nullptr, nullptr},
      {33, 1, false, Place::NotMapped, nullptr, nullptr},
      {34, 1, false, Place::NotMapped, nullptr, nullptr},
      {35, 1, false, Place::NotMapped, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feature);
    // A new recorder and an emptied call list for each row make the counts below belong to that
    // row alone.
    testsupport::ReportRecorder reports;
    m_core.ClearCalls();
    switch (c.place) {
      case Place::CoreDriver:
        access.SetMsFeatureValue(c.feature, c.valueEnumOrValue, c.fAsValueEnum);
        EXPECT_EQ(m_core.StoredOption(nullptr, c.keyword), std::string(c.option));
        EXPECT_EQ(access.GetMsFeatureValue(c.feature, c.fAsValueEnum), c.valueEnumOrValue);
        // A lower bound, because what counts is that the read reached the core driver, not how
        // many queries the write and the read needed together.
        EXPECT_GE(m_core.CountCalls(false), 1u);
        break;
      case Place::CoreDriverWritePublicRead:
        access.SetMsFeatureValue(c.feature, c.valueEnumOrValue, c.fAsValueEnum);
        EXPECT_EQ(m_core.StoredOption(nullptr, c.keyword), std::string(c.option));
        // The write has made calls of its own, so the list is emptied again before the read. The
        // value read is not compared: the write went to an option and the answer comes from the
        // public devmode, so the two need not agree.
        m_core.ClearCalls();
        access.GetMsFeatureValue(c.feature, c.fAsValueEnum);  // from the public devmode
        EXPECT_EQ(m_core.Calls().size(), 0u);
        break;
      case Place::Public:
        access.SetMsFeatureValue(c.feature, c.valueEnumOrValue, c.fAsValueEnum);
        EXPECT_EQ(access.GetMsFeatureValue(c.feature, c.fAsValueEnum), c.valueEnumOrValue);
        EXPECT_EQ(m_core.Calls().size(), 0u);
        break;
      case Place::ReadOnly:
        EXPECT_EQ(access.GetMsFeatureValue(c.feature, false), c.valueEnumOrValue);
        access.SetMsFeatureValue(c.feature, 1, false);
        // Exactly one report, so the read before it must have been silent.
        EXPECT_EQ(reports.Assertions().size(), 1u);
        break;
      case Place::NotMapped:
        access.SetMsFeatureValue(c.feature, c.valueEnumOrValue, false);
        EXPECT_EQ(access.GetMsFeatureValue(c.feature, false), 0u);
        // One report from the write and one from the read.
        EXPECT_EQ(reports.Assertions().size(), 2u);
        EXPECT_EQ(m_core.Calls().size(), 0u);
        break;
    }
    // Checked after each row, so the trace names the feature that let the paper change. A depth of
    // 0 means that each save had its matching restore.
    EXPECT_TRUE(PaperFields::Of(m_dm.Get()) == paper);
    EXPECT_EQ(access.GetPaperGuardDepth(), 0u);
  }
}

// One feature has three different keywords, depending on the driver. Each case builds its own
// printer, devmode, core driver and accessor, so no option or call of an earlier driver is left
// over.
TEST_F(IPrintCoreHelperAccess, OrientationKeywordFollowsTheDriverKind) {
  struct Case {
    ULONGLONG capabilities;
    const char* keyword;
  };
  for (const Case& c : {Case{devmodetest::PS_COLOR_PPD, "%Orientation"}, Case{devmodetest::PS_COLOR_PPD_CORE, "PageOrientation"},
                        Case{devmodetest::PCL6_COLOR_GPD, "Orientation"}}) {
    TestPrinter printer(c.capabilities);
    TestDevmode dm(c.capabilities & 0x200 ? CoreLayout::PostScript : CoreLayout::Unidrv);
    testsupport::CoreDriverHelper core;
    core.StoreOption(nullptr, "%MetafileSpooling", "True");
    MsDevmodeUsingIPrintCoreHelper access(printer.Handle(), &core, nullptr, dm.Get());
    // Drops what the construction asked, so that the one call left is the write itself.
    core.ClearCalls();
    access.SetMsFeatureValue(FEAT_MS_ORIENTATION, 5011, true);
    ASSERT_EQ(core.Calls().size(), 1u);
    EXPECT_EQ(core.Calls()[0].feature, c.keyword);
    EXPECT_TRUE(core.Calls()[0].fSet);
    EXPECT_EQ(core.Calls()[0].bResolveConflicts, TRUE);
    EXPECT_EQ(core.Calls()[0].cPairs, 1u);
  }
}

// N-up value 2 is the option "4", and "4" is no booklet, so booklet value 0 holds as well: both
// writes find their value in place and set nothing. N-up value 3 differs and stores "6".
TEST_F(IPrintCoreHelperAccess, NupAndBookletWithTheirCurrentValueMakeNoCall) {
  MsDevmodeUsingIPrintCoreHelper& access = Access();
  m_core.StoreOption(nullptr, "%PagePerSheet", "4");
  m_core.ClearCalls();
  access.SetMsFeatureValue(FEAT_MS_INTERNAL_NUP, 2, false);
  access.SetMsFeatureValue(FEAT_MS_INTERNAL_BOOKLET, 0, false);
  EXPECT_EQ(m_core.CountCalls(true), 0u);
  access.SetMsFeatureValue(FEAT_MS_INTERNAL_NUP, 3, false);
  EXPECT_EQ(m_core.StoredOption(nullptr, "%PagePerSheet"), std::string("6"));
}

TEST_F(IPrintCoreHelperAccess, FailedWritesReportOnceAndNeverThrow) {
  MsDevmodeUsingIPrintCoreHelper& access = Access();
  struct Case {
    HRESULT hr;
    DWORD pairs;
    DWORD feature;
    size_t assertions;
  };
  // A write fails on E_FAIL, but also on S_OK with no pairs. E_UNEXPECTED with one pair goes
  // unreported, and so does a failure of the TrueType download option. Page order value 1 is
  // "BackToFront", which the message must name.
  for (const Case& c : {Case{E_FAIL, 0, FEAT_MS_PAGE_ORDER, 1}, Case{S_OK, 0, FEAT_MS_PAGE_ORDER, 1},
                        Case{E_UNEXPECTED, 1, FEAT_MS_PAGE_ORDER, 0},
                        Case{E_FAIL, 0, FEAT_MS_PS_TRUE_TYPE_DOWNLOAD_OPTION, 0}}) {
    m_core.FailSetOptions(c.hr, c.pairs);
    testsupport::ReportRecorder reports;
    EXPECT_NO_THROW(access.SetMsFeatureValue(c.feature, 1, false));
    // ASSERT rather than EXPECT, because the lines below index the first report.
    ASSERT_EQ(reports.Assertions().size(), c.assertions) << c.hr;
    if (c.assertions != 0) {
      EXPECT_EQ(reports.Assertions()[0].expression, u"unreachable code");
      EXPECT_NE(reports.Assertions()[0].message.Find(u"SetOption() failed for Feature: %PageOrder, Value: BackToFront"),
                -1);
    }
  }
}

// Three ways to get no value. The TrueType download option falls back to 5210 and only traces, the
// language level falls back to 5172 with an assertion, and an empty answer for the page order
// gives 0 without any report, so the assertion count stays at 1.
TEST_F(IPrintCoreHelperAccess, FailedReadsAnswerTheDefault) {
  MsDevmodeUsingIPrintCoreHelper& access = Access();
  m_core.FailGetOption("%TTDownloadFormat", E_FAIL);
  m_core.FailGetOption("%OutputPSLevel", E_FAIL);
  m_core.AnswerEmptyOption("%PageOrder");
  testsupport::ReportRecorder reports;
  EXPECT_EQ(access.GetMsFeatureValue(FEAT_MS_PS_TRUE_TYPE_DOWNLOAD_OPTION, true), 5210u);
  EXPECT_TRUE(reports.Assertions().empty());
  EXPECT_TRUE(reports.HasTraceContaining(u"IPrintCoreHelper GetOption() failed for %TTDownloadFormat. Private devmode"));
  EXPECT_EQ(access.GetMsFeatureValue(FEAT_MS_PS_LANGUAGE_LEVEL, true), 5172u);
  ASSERT_EQ(reports.Assertions().size(), 1u);
  EXPECT_EQ(reports.Assertions()[0].expression, u"(((HRESULT)(hr)) >= 0)");
  EXPECT_EQ(access.GetMsFeatureValue(FEAT_MS_PAGE_ORDER, false), 0u);  // empty answer: default, silently
  EXPECT_EQ(reports.Assertions().size(), 1u);
}

TEST_F(IPrintCoreHelperAccess, UnknownOptionKeywordThrowsAfterThePaperFieldsAreBack) {
  MsDevmodeUsingIPrintCoreHelper& access = Access();
  CoreRewritesPaper();
  const PaperFields paper = PaperFields::Of(m_dm.Get());
  // "Shuffled" belongs to no page order value, so the read reaches the core driver, which rewrites
  // the paper, and then fails in the mapping. The exception must not skip the restore or leave the
  // guard depth raised.
  m_core.StoreOption(nullptr, "%PageOrder", "Shuffled");
  EXPECT_THROW(access.GetMsFeatureValue(FEAT_MS_PAGE_ORDER, false), ExceptionMicrosoftDevmodeValueMappingFailed);
  EXPECT_TRUE(PaperFields::Of(m_dm.Get()) == paper);
  EXPECT_EQ(access.GetPaperGuardDepth(), 0u);
}

TEST_F(IPrintCoreHelperAccess, GuardCutsALongFormNameAndNestsWithoutLosingTheOuterCapture) {
  MsDevmodeUsingIPrintCoreHelper& access = Access();
  // Fills the whole array, so the name has no terminator until the guard writes back its cut copy
  // of 31 characters. PaperFields::Of would read past the array here.
  for (int i = 0; i < CCHFORMNAME; ++i) m_dm.Get()->dmFormName[i] = u'F';  // no terminator
  access.SavePublicDevmodePaperFields();
  m_dm.Get()->dmPaperSize = 77;
  // The depth is now 2 and the capture is still A4. Were the 77 captured here, both restores would
  // bring back 77. The inner restore already writes A4 but keeps the capture, so the outer one can
  // undo the 78 as well.
  access.SavePublicDevmodePaperFields();  // inner: captures nothing
  access.RestorePublicDevmodePaperFields();
  EXPECT_EQ(m_dm.Get()->dmPaperSize, DMPAPER_A4);
  m_dm.Get()->dmPaperSize = 78;
  access.RestorePublicDevmodePaperFields();
  EXPECT_EQ(m_dm.Get()->dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(std::u16string(m_dm.Get()->dmFormName), std::u16string(31, u'F'));
  EXPECT_EQ(access.GetPaperGuardDepth(), 0u);
}

// Without a devmode a save does not raise the depth, and the restore that follows must not lower
// it: the depth is unsigned and would wrap below 0.
TEST_F(IPrintCoreHelperAccess, NullPublicDevmodeLeavesTheGuardAlone) {
  testsupport::ReportRecorder reports;  // the construction's assertion
  MsDevmodeUsingIPrintCoreHelper access(m_printer.Handle(), &m_core, nullptr, nullptr);
  access.SavePublicDevmodePaperFields();
  EXPECT_EQ(access.GetPaperGuardDepth(), 0u);
  access.RestorePublicDevmodePaperFields();
  EXPECT_EQ(access.GetPaperGuardDepth(), 0u);
}

TEST_F(IPrintCoreHelperAccess, OptionsDevmodeAndItsSizeReachTheCoreDriver) {
  MsDevmodeUsingIPrintCoreHelper& access = Access();
  m_core.ClearCalls();
  // A support query for a feature with a keyword makes exactly one core driver call, which makes
  // it a handy probe for the arguments passed along.
  access.IsMsFeatureSupported(FEAT_MS_PAGE_ORDER);
  ASSERT_EQ(m_core.Calls().size(), 1u);
  EXPECT_EQ(m_core.Calls()[0].pDevmode, nullptr);
  EXPECT_EQ(m_core.Calls()[0].cbSize, 0u);

  MsDevmodeUsingIPrintCoreHelper withOptions(m_printer.Handle(), &m_core, m_dm.Get(), m_dm.Get());
  m_core.ClearCalls();
  withOptions.IsMsFeatureSupported(FEAT_MS_PAGE_ORDER);
  ASSERT_EQ(m_core.Calls().size(), 1u);
  EXPECT_EQ(m_core.Calls()[0].pDevmode, m_dm.Get());
  EXPECT_EQ(m_core.Calls()[0].cbSize, m_dm.Size());

  // Rebinding moves the options devmode along; a null one stays null.
  TestDevmode other(CoreLayout::PostScript);
  // Reinitialize takes just one devmode and uses it for the options as well, but only where an
  // options devmode was given at construction. Otherwise the core driver would go on reading the
  // old devmode, or suddenly get one it never had.
  withOptions.Reinitialize(other.Get());
  m_core.ClearCalls();
  withOptions.IsMsFeatureSupported(FEAT_MS_PAGE_ORDER);
  EXPECT_EQ(m_core.Calls()[0].pDevmode, other.Get());
  access.Reinitialize(other.Get());
  m_core.ClearCalls();
  access.IsMsFeatureSupported(FEAT_MS_PAGE_ORDER);
  EXPECT_EQ(m_core.Calls()[0].pDevmode, nullptr);
}

TEST_F(IPrintCoreHelperAccess, SupportIsAskedOfTheCoreDriverOnlyForFeaturesWithAKeyword) {
  MsDevmodeUsingIPrintCoreHelper& access = Access();
  m_core.ClearCalls();
  EXPECT_TRUE(access.IsMsFeatureSupported(FEAT_MS_COPIES));
  EXPECT_TRUE(access.IsMsFeatureSupported(FEAT_MS_UNI_HALFTONE));  // no row for this driver anywhere
  EXPECT_EQ(m_core.Calls().size(), 0u);
  // The fixture stored an option for this feature. An option the driver does not hold and an
  // option with an empty answer both count as not supported.
  EXPECT_TRUE(access.IsMsFeatureSupported(FEAT_MS_ADV_PRINTING_FEATURES));
  EXPECT_FALSE(access.IsMsFeatureSupported(FEAT_MS_PS_OUTPUT_FORMAT));  // the driver holds no option for it
  m_core.AnswerEmptyOption("%Mirroring");
  EXPECT_FALSE(access.IsMsFeatureSupported(FEAT_MS_PS_MIRRORED_IMAGE));
}

}  // namespace
