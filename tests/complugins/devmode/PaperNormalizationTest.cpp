// The public devmode's paper fields repaired against the page-size
// services: Tabloid, swapped dimensions, user sizes, unknown numbers matched
// by dimensions, the default size by locale, form names cut to the field,
// the form-id fall-back, no services, and numbers outside the forms table.
// The sizes reached are those of PWG 5101.1 and libpaper.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "complugins/devmode/QDevmode.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/OperatingSystem.h"
#include "tests/complugins/featureservices/FeatureServicesFixture.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/ScopedEnvironment.h"

using namespace featureservicestest;
using testsupport::ReportRecorder;

namespace {

// Services whose lookups by dimensions can be made to find nothing (the
// real ones add a transient size instead), counting those lookups.
class ScriptedServices : public ApplicationFeatureServices {
 public:
  using ApplicationFeatureServices::ApplicationFeatureServices;
  using ApplicationFeatureServices::GetPageSizes;
  // Stands in for the lookup by dimensions and otherwise passes the call on unchanged. The using
  // declaration for GetPageSizes is needed because this override would hide the base's other
  // overloads.
  std::vector<PageSize> GetPageSizes(const Dimension& width, const Dimension& length, bool fFilterSupported,
                                     bool fAddCustomIfNone) override {
    ++dimensionLookups;
    if (fNoDimensionMatch) return {};
    return ApplicationFeatureServices::GetPageSizes(width, length, fFilterSupported, fAddCustomIfNone);
  }
  // Set before Normalize() to make the lookup come back empty, so that the step after a failed
  // match can be reached.
  bool fNoDimensionMatch = false;
  int dimensionLookups = 0;
};

Dimension Tenths(double value) { return Dimension(value, Dimension::UNITS_TENTHS_OF_MILLIMETER); }

// Sizes in tenths of a millimetre as PWG 5101.1 names them (na_letter_8.5x11in,
// iso_a4_210x297mm, na_legal_8.5x14in, iso_a3_297x420mm, na_ledger_11x17in)
// and libpaper's paperconf gives them (letter, a4, legal, a3, tabloid).
struct Size {
  // The members are SHORT like dmPaperWidth and dmPaperLength, so they are copied and compared
  // without conversion.
  SHORT width;
  SHORT length;
};
// An inch is 254 tenths of a millimetre, so 8.5 by 11 inches gives 2159 by 2794. All five sizes
// are upright, width below length, and the tests of swapped dimensions build on that.
constexpr Size LETTER{2159, 2794};
constexpr Size A4{2100, 2970};
constexpr Size LEGAL{2159, 3556};
constexpr Size A3{2970, 4200};
constexpr Size SIZE_11X17{2794, 4318};

constexpr DWORD ALL_PAPER_BITS = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_FORMNAME;

std::u16string FormName(const DEVMODEW& dm) { return std::u16string(dm.dmFormName); }

class PaperNormalization : public ::testing::Test, public FeatureServicesFixture {
 protected:
  void SetUp() override {
    // Fixed facts keep the tests independent of the machine's locale. The second one says whether
    // the locale is metric; FormIdFallbackForOneApplication varies it.
    OperatingSystem::OverrideLocaleFactsForTesting(OperatingSystem::LocaleFacts{false, true});
    services = std::make_unique<ScriptedServices>(nullptr, nullptr, Devmode(), Handle());
    // The printer's 11x17 under its own number, as a driver form.
    services->AddPageSizeEntry(Tenths(SIZE_11X17.width), Tenths(SIZE_11X17.length), ValueId(VAL_UNITS_OF_FORM), true,
                               17, CQString(u"11x17"));
  }
  // The override lives outside the fixture, so it is withdrawn here to keep it from reaching later
  // tests.
  void TearDown() override { OperatingSystem::OverrideLocaleFactsForTesting(std::nullopt); }

  // Sets the paper fields and leaves the other bits of dmFields as they are. Number, dimensions
  // and name are written whether or not their bits are in fields, since several cases depend on
  // values that no bit announces.
  DEVMODEW& Paper(DWORD fields, SHORT paperSize, Size size, const char16_t* formName = u"") {
    DEVMODEW& dm = *Devmode();
    dm.dmFields = (dm.dmFields & ~ALL_PAPER_BITS) | fields;
    dm.dmPaperSize = paperSize;
    dm.dmPaperWidth = size.width;
    dm.dmPaperLength = size.length;
    // Clears what a previous case left behind. The copy below adds no terminator and relies on
    // these zeros.
    std::fill(std::begin(dm.dmFormName), std::end(dm.dmFormName), u'\0');
    std::u16string(formName).copy(dm.dmFormName, CCHFORMNAME - 1);
    return dm;
  }
  bool Normalize(ApplicationFeatureServicesBase* pServices) {
    // A new QDevmode on each call, so it starts from what the devmode holds now, including a bag
    // written by SetFormIdFallback().
    QDevmode qdm(Devmode());
    return qdm.NormalizeAndMakeDevmodePaperSizeSettingsValid(Handle(), Devmode(), pServices);
  }
  // Prepares two of the conditions of the fall-back: setting 720 among the device settings stored
  // for the printer, and the name of the calling application in the devmode's settings bag. A
  // failed ASSERT in here leaves only this helper, not the test that called it.
  void SetFormIdFallback(bool fOn, const char16_t* application) {
    AttributeBytesRawList settings;
    settings.AddBooleanValue(720, fOn);
    ASSERT_EQ(DeviceSettingsManager::StoreDeviceSettingsInStorage(Handle(), settings), ERROR_SUCCESS);
    QDevmode qdm(Devmode());
    qdm.StoreItem(DEVMODE_KEY_CALLING_APPLICATION, ByteBuffer(CQString(application)));
    // Writes the bag back into the devmode. Without it the name would stay in this local object
    // and Normalize() would not see it.
    ASSERT_TRUE(qdm.GenerateBinary());
  }
  void AddForm(const char16_t* name, DWORD flags) {
    std::u16string text(name);
    // The name goes in through a pointer to text, so text must live until AddFormW() returns. Form
    // sizes are in thousandths of a millimetre, which makes this form 100 by 200 mm.
    FORM_INFO_1W form{flags, text.data(), {100000, 200000}, {0, 0, 100000, 200000}};
    ASSERT_TRUE(AddFormW(Handle(), 1, reinterpret_cast<LPBYTE>(&form)));
  }

  std::unique_ptr<ScriptedServices> services;
};

struct Case {
  const char* what;
  DWORD fields;
  SHORT paperSize;
  Size size;
  const char16_t* formName;
  // Expected.
  SHORT outPaperSize;
  Size outSize;
  DWORD outFields;
  const char16_t* outFormName;
};

TEST_F(PaperNormalization, RepairsAndMatches) {
  // Number, sizes and name are filled in from the size found, but the bits need not follow: Legal
  // reached from 150 keeps DM_PAPERSIZE alone. In the swapped case 2970 by 2100 is turned to 2100
  // by 2970 first and then finds number 9. A user size is the exception that loses its name and
  // the bits for number and name.
  const Case cases[] = {
      {"Tabloid is the printer's 11x17", DM_PAPERSIZE, 3, {0, 0}, u"", 17, SIZE_11X17, DM_PAPERSIZE, u"11x17"},
      {"width and length swapped before the lookup by dimensions", DM_PAPERWIDTH | DM_PAPERLENGTH, 0,
       {A4.length, A4.width}, u"", 9, A4, DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH, u"A4"},
      {"a user size with both dimension bits keeps 256 and loses its name", ALL_PAPER_BITS, DMPAPER_USER, A3,
       u"Mine", DMPAPER_USER, A3, DM_PAPERWIDTH | DM_PAPERLENGTH, u""},
      {"a number the printer lacks, no bits for dimensions", DM_PAPERSIZE, 150, LEGAL, u"", 5, LEGAL, DM_PAPERSIZE,
       u"Legal"},
      {"a number the printer lacks, found by its form name", DM_PAPERSIZE, 150, {0, 0}, u"A3", 8, A3, DM_PAPERSIZE,
       u"A3"},
      {"the form name alone", DM_FORMNAME, 0, {0, 0}, u"Legal", 5, LEGAL, DM_PAPERSIZE | DM_FORMNAME, u"Legal"},
      {"Letter by number keeps its sizes", DM_PAPERSIZE, 1, {0, 0}, u"", 1, LETTER, DM_PAPERSIZE, u"Letter"},
      {"a negative number never reaches the forms table", DM_PAPERSIZE, -5, A3, u"", 8, A3, DM_PAPERSIZE, u"A3"},
      {"the largest number never reaches the forms table", DM_PAPERSIZE, 32767, A4, u"", 9, A4, DM_PAPERSIZE, u"A4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Paper(c.fields, c.paperSize, c.size, c.formName);
    // One recorder per case, so that a failed check is counted against the case that caused it.
    ReportRecorder reports;
    EXPECT_TRUE(Normalize(services.get()));
    const DEVMODEW& dm = *Devmode();
    EXPECT_EQ(dm.dmPaperSize, c.outPaperSize);
    EXPECT_EQ(dm.dmPaperWidth, c.outSize.width);
    EXPECT_EQ(dm.dmPaperLength, c.outSize.length);
    EXPECT_EQ(dm.dmFields & ALL_PAPER_BITS, c.outFields);
    EXPECT_EQ(FormName(dm), c.outFormName);
    EXPECT_TRUE(reports.Assertions().empty());
  }
  // Checked once after the loop, which covers all cases: the services settled each of them without
  // a look into the forms table.
  EXPECT_EQ(services->GetFormsLookups(), 0u);
}

TEST_F(PaperNormalization, DimensionsAreTriedLastWhenNoBitAnnouncesThem) {
  // Number 150 is unknown and there is no form name, so only the dimensions are left. As their
  // bits are off they are tried last, and the trace message marks that step.
  Paper(DM_PAPERSIZE, 150, A3);
  ReportRecorder reports;
  EXPECT_TRUE(Normalize(services.get()));
  EXPECT_TRUE(reports.HasTraceContaining(u"Match failed for ID and formname"));
  EXPECT_EQ(Devmode()->dmPaperSize, 8);

  // Announced dimensions are simply used.
  Paper(DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH, 150, A3);
  // Without this the message of the first call would still be recorded and the check below would
  // fail.
  reports.Clear();
  EXPECT_TRUE(Normalize(services.get()));
  EXPECT_FALSE(reports.HasTraceContaining(u"Match failed for ID and formname"));
}

TEST_F(PaperNormalization, NoMatchGivesTheDefaultSizeOfThePaperLocale) {
  // Removes the fixture's fixed facts, so that the locale comes from the environment set for each
  // row.
  OperatingSystem::OverrideLocaleFactsForTesting(std::nullopt);
  struct Row {
    const char* locale;
    SHORT paperSize;
    Size size;
    const char16_t* name;
  };
  for (const Row& row : {Row{"en_US.UTF-8", 1, LETTER, u"Letter"}, Row{"de_DE.UTF-8", 9, A4, u"A4"}}) {
    SCOPED_TRACE(row.locale);
    // LC_ALL takes precedence over LC_PAPER, so it must not hold a value while LC_PAPER is being
    // tested.
    testsupport::ScopedEnvironment environment({{"LC_ALL", nullptr}, {"LC_PAPER", row.locale}});
    ScriptedServices fresh(nullptr, nullptr, Devmode(), Handle());
    fresh.fNoDimensionMatch = true;
    // All four bits are set and yet nothing fits: the number and the name are unknown, and the
    // lookup by dimensions is made to fail. Only the default size is left, and of the bits just
    // DM_PAPERSIZE remains.
    Paper(ALL_PAPER_BITS, 150, {1234, 2345}, u"Nothing like it");
    EXPECT_TRUE(Normalize(&fresh));
    const DEVMODEW& dm = *Devmode();
    EXPECT_EQ(dm.dmPaperSize, row.paperSize);
    EXPECT_EQ(dm.dmPaperWidth, row.size.width);
    EXPECT_EQ(dm.dmPaperLength, row.size.length);
    EXPECT_EQ(dm.dmFields & ALL_PAPER_BITS, DM_PAPERSIZE);
    EXPECT_EQ(FormName(dm), row.name);
  }
}

TEST_F(PaperNormalization, FormNamesAreCutToTheFieldOnACodePoint) {
  const std::u16string forty(40, u'n');
  services->AddPageSizeEntry(Tenths(1000), Tenths(2000), ValueId(VAL_UNITS_OF_FORM), true, 140, CQString(forty));
  // 30 units, then a character outside the basic plane (two units), then more.
  const std::u16string pair = std::u16string(30, u'p') + u"\U0001F4C4" + u"tail";
  services->AddPageSizeEntry(Tenths(1100), Tenths(2100), ValueId(VAL_UNITS_OF_FORM), true, 141, CQString(pair));

  Paper(DM_PAPERSIZE, 140, {0, 0});
  EXPECT_TRUE(Normalize(services.get()));
  // 40 units are cut to 31, which leaves the last place of the field for the terminator.
  EXPECT_EQ(FormName(*Devmode()), forty.substr(0, 31));
  EXPECT_EQ(Devmode()->dmFormName[31], 0);

  Paper(DM_PAPERSIZE, 141, {0, 0});
  EXPECT_TRUE(Normalize(services.get()));
  EXPECT_EQ(FormName(*Devmode()), std::u16string(30, u'p'));
}

TEST_F(PaperNormalization, WithoutServicesOnlyTheEarlyRepairsAct) {
  // Number 3 and the swapped 4318 by 2794 are both put right before the services are needed. The
  // result is still false, and the form name stays "Tabloid" because there is nothing to look up a
  // new one in.
  Paper(DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH, 3, {SIZE_11X17.length, SIZE_11X17.width}, u"Tabloid");
  EXPECT_FALSE(Normalize(nullptr));
  const DEVMODEW& dm = *Devmode();
  EXPECT_EQ(dm.dmPaperSize, 17);
  EXPECT_EQ(dm.dmPaperWidth, SIZE_11X17.width);
  EXPECT_EQ(dm.dmPaperLength, SIZE_11X17.length);
  EXPECT_EQ(dm.dmFields & ALL_PAPER_BITS, DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH);
  EXPECT_EQ(FormName(dm), u"Tabloid");
}

TEST_F(PaperNormalization, FormIdFallbackForOneApplication) {
  // Forms after the 118 standard ones: 119 a printer form, 120 a user form.
  AddForm(u"Printer form", FORM_PRINTER);
  AddForm(u"User form", FORM_USER);
  struct Row {
    const char* what;
    bool fSetting;
    const char16_t* application;
    SHORT form;
    bool fMetric;
    SHORT expected;  // the number the matching starts with
  };
  // The number is replaced only if the setting is on, the application name matches in lower case
  // and the form is a printer form. The metric fact then chooses A4 over Letter. Each remaining
  // row breaks one condition and keeps its number.
  const Row rows[] = {
      {"printer form, not metric", true, u"excel.exe", 119, false, DMPAPER_LETTER},
      {"printer form, metric", true, u"excel.exe", 119, true, DMPAPER_A4},
      {"user form keeps its number", true, u"excel.exe", 120, true, 120},
      {"setting off", false, u"excel.exe", 119, false, 119},
      {"the name in capitals", true, u"EXCEL.EXE", 119, false, 119},
      {"another application", true, u"winword.exe", 119, false, 119},
      {"a number beyond the forms table", true, u"excel.exe", 32767, false, 32767},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SetFormIdFallback(row.fSetting, row.application);
    OperatingSystem::OverrideLocaleFactsForTesting(OperatingSystem::LocaleFacts{false, row.fMetric});
    Paper(DM_PAPERSIZE, row.form, {0, 0});
    // Without services the number is left as the fall-back made it.
    EXPECT_FALSE(Normalize(nullptr));
    EXPECT_EQ(Devmode()->dmPaperSize, row.expected);
  }
}

}  // namespace
