// The page-size services: Letter and A4 from the second dictionary without
// the caches, the main dictionary loaded from the caches or the data model,
// lookups by paper number (forms database only for numbers it holds), by
// dimensions with the filter, by type and group, revived entries, custom
// sizes and their names, the best match, the units, and the sizes of both
// dictionaries against PWG 5101.1 and libpaper.
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "outside/Brannel/CForms.h"
#include "outside/Brannel/DriverLoadedContext.h"
#include "outside/Brannel/OperatingSystem.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/PageSizeDictionary.h"
#include "outside/Coldra/SettingsServices.h"
#include "tests/complugins/featureservices/FeatureServicesFixture.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/ScopedEnvironment.h"

using namespace featureservicestest;

namespace {

Dimension Mm(double value) { return Dimension(value, Dimension::UNITS_MILLIMETERS); }
double InMm(const Dimension& dimension) { return dimension.GetValue(Dimension::UNITS_MILLIMETERS).GetDoubleValue(); }

// Order and duplicates are kept, so comparing the result with a literal list also checks the order
// of the answer and that no size comes twice.
std::vector<int> ValuesOf(const std::vector<PageSize>& sizes) {
  std::vector<int> values;
  for (const PageSize& size : sizes) values.push_back(size.GetValueId().GetValueEnum());
  return values;
}

// Gives one type per size in the order of the answer, which lets the group tests check sorting as
// well as membership.
std::vector<int> TypesOf(const std::vector<PageSize>& sizes) {
  std::vector<int> types;
  for (const PageSize& size : sizes) types.push_back(size.GetType());
  return types;
}

// Each test gets its own printer, devmode and services, so read and lookup counters start at zero.
// The locale facts and the spooler context belong to the process instead, and are put back in
// TearDown.
class PageSizeServices : public ::testing::Test, public FeatureServicesFixture {
 protected:
  void SetUp() override {
    // Fixed facts keep the default units from depending on the machine's locale. The test of the
    // default units removes this override again to reach the real locale.
    OperatingSystem::OverrideLocaleFactsForTesting(OperatingSystem::LocaleFacts{false, true});
    loader = MakeLoader();
    services = MakeServices(loader.get());
  }
  void TearDown() override {
    OperatingSystem::OverrideLocaleFactsForTesting(std::nullopt);
    // One test switches the spooler context on. Left on, it would let custom records into the main
    // dictionary in the tests that follow.
    DriverLoadedContext::SetSpoolerContext(false);
  }
  // An entry of the given type added to the main dictionary.
  PageSize AddOfType(int type, double width = 100, double length = 200) {
    // The entry goes straight into the main dictionary with paper number 0 and an empty form name.
    // With the default 100 x 200 mm, entries of different types have equal dimensions, so a test
    // that picks among them depends on the type or the position alone.
    PageSizeDictionary* dictionary = services->GetPageSizeDictionary(true);
    return PageSize(dictionary,
                    dictionary->AddNewEntry(Mm(width), Mm(length), ValueId(VAL_UNITS_METRIC),
                                            static_cast<PageSizeTypeEnum>(type), CQString(u"t"), 0, CQString()));
  }
  // Declared before the services, which are given its raw pointer: members are destroyed in
  // reverse order, so the loader outlives them.
  std::unique_ptr<ProductStringLoader> loader;
  std::unique_ptr<ApplicationFeatureServices> services;
};

TEST_F(PageSizeServices, LetterAndA4AreAnsweredWithoutTheCaches) {
  // Record dimensions are tenths of a millimetre, so 2970 by 4200 is 297 x 420 mm. The record is
  // there to be read: without it, a count of zero reads would prove less.
  StorePapers({Paper(8, 0, 2970, 4200, 6437, 25001, u"A3")});
  // The numbers are the Windows paper numbers: 9 is A4, 1 Letter, 8 A3 and 5 Legal.
  EXPECT_EQ(ValuesOf(services->GetPageSizes(9, false)), std::vector<int>{VAL_A4});
  EXPECT_EQ(ValuesOf(services->GetPageSizes(1, false)), std::vector<int>{VAL_LETTER});
  EXPECT_EQ(services->GetPageSize(ValueId(VAL_LETTER)).GetValueId().GetValueEnum(), VAL_LETTER);
  EXPECT_EQ(ValuesOf(services->GetPageSizes(CQString(u"A4"))), std::vector<int>{VAL_A4});
  EXPECT_EQ(ValuesOf(services->GetPageSizes(Mm(210), Mm(297), true, true)), std::vector<int>{VAL_A4});
  EXPECT_TRUE(services->DoesPageSizeExist(ValueId(VAL_A4)));
  // 8.5 x 11 inches in millimetres: 8.5 * 25.4 = 215.9 and 11 * 25.4 = 279.4.
  EXPECT_TRUE(services->DoesPageSizeExistByDimensions(Mm(215.9), Mm(279.4)));
  // Has to stand before the lookup of paper 8, which raises the count to 1. Up to here number,
  // value, name, dimensions and both existence tests have been tried.
  EXPECT_EQ(services->GetPaperCacheReads(), 0u);

  // Any other number loads the caches first, once while they hold records.
  EXPECT_EQ(ValuesOf(services->GetPageSizes(8, false)), std::vector<int>{6437});
  EXPECT_EQ(services->GetPaperCacheReads(), 1u);
  // The answer does not matter here, only that a second number outside Letter and A4 leaves the
  // count at 1.
  services->GetPageSizes(5, false);
  EXPECT_EQ(services->GetPaperCacheReads(), 1u);
}

TEST_F(PageSizeServices, CachedRecordsEnterTheMainDictionaryByType) {
  StorePapers({Paper(70, 0, 1050, 1480, 6439, 25001, u"Postcard A6"), Paper(300, 0, 1000, 1500, 0, 25005, u"My form"),
               Paper(301, 0, 1100, 1600, 0, 25008, u"User defined"), Paper(302, 0, 1200, 1700, 0, 25003, u"Saved")});
  services->PopulatePageSizeDictonaryFromCache(false, false);
  EXPECT_TRUE(services->ArePageSizesPopulated());
  PageSizeDictionary* dictionary = services->GetPageSizeDictionary(true);
  // The record's value 6439 leads to its dictionary entry, which carries the record's name as its
  // form name.
  EXPECT_EQ(dictionary->GetPageSizeEntryRef(ValueId(6439))->GetMsFormName(), CQString(u"Postcard A6"));
  const std::vector<PageSize> forms = services->GetPageSizes(300, true);
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0].GetType(), PAGE_SIZE_TYPE_MS_USER_FORM);
  // A form's display units are a value of their own, neither the metric nor the English one.
  EXPECT_EQ(forms[0].GetDisplayUnits().GetValueEnum(), VAL_UNITS_OF_FORM);
  EXPECT_TRUE(services->GetPageSizes(301, true).empty());
  EXPECT_TRUE(services->GetPageSizes(302, true).empty()) << "custom sizes only in the spooler";

  DriverLoadedContext::SetSpoolerContext(true);
  // The context is set first and the earlier load cleared, so that record 302 is judged again,
  // this time as in the spooler.
  services->ClearPageSizeData();
  services->PopulatePageSizeDictonaryFromCache(false, false);
  const std::vector<PageSize> custom = services->GetPageSizes(302, true);
  ASSERT_EQ(custom.size(), 1u);
  EXPECT_EQ(custom[0].GetType(), PAGE_SIZE_TYPE_CUSTOM);
}

TEST_F(PageSizeServices, TheAttachedDataModelStandsForTheCaches) {
  StorePapers({Paper(8, 0, 2970, 4200, 6437, 25001, u"A3")});
  Attach(*services);
  services->GetPageSizeDictionary(true);
  services->PopulatePageSizeDictonaryFromCache(false, false);
  // With the model attached the stored A3 record is not read, yet the sizes count as populated.
  EXPECT_EQ(services->GetPaperCacheReads(), 0u);
  EXPECT_TRUE(services->ArePageSizesPopulated());
  // A first argument of true reads the caches even with the model attached and the sizes already
  // populated.
  services->PopulatePageSizeDictonaryFromCache(true, false);
  EXPECT_EQ(services->GetPaperCacheReads(), 1u);
}

TEST_F(PageSizeServices, PaperNumbersReachTheFormsDatabaseOnlyWhenItHoldsThem) {
  CForms forms(Handle(), true);
  // The last row expects a lookup for paper 2, so the database must hold at least two forms.
  ASSERT_GE(forms.GetCount(), 2);
  struct Row {
    int paper;
    DWORD lookups;
  };
  // Numbers that are negative, zero or above the form count must cost no lookup; the count plus
  // one is the first number past the end. The smallest int is written as a subtraction because
  // 2147483648 does not fit an int literal.
  const Row rows[] = {{-5, 0}, {0, 0}, {32767, 0}, {-2147483647 - 1, 0}, {forms.GetCount() + 1, 0}, {2, 1}};
  for (const Row& row : rows) {
    // New services for each row, because the lookup counter adds up over the life of the object.
    auto fresh = MakeServices(loader.get());
    fresh->GetPageSizes(row.paper, false);
    EXPECT_EQ(fresh->GetFormsLookups(), row.lookups) << row.paper;
  }
  // A cached record of type 25008 bars the lookup.
  StorePapers({Paper(2, 2, 1000, 1500, 0, 25008, u"User defined")});
  // Paper 2 cost one lookup in the table above. With the record stored it costs none and the
  // answer is empty, so the record alone settles the matter.
  auto barred = MakeServices(loader.get());
  EXPECT_TRUE(barred->GetPageSizes(2, false).empty());
  EXPECT_EQ(barred->GetFormsLookups(), 0u);
}

TEST_F(PageSizeServices, DimensionsAreFilteredByWhatIsOffered) {
  // Without the data model: sizes with no Windows paper number go once the
  // caches hold records.
  StorePapers({Paper(8, 0, 2970, 4200, 6437, 25001, u"A3")});
  // Same dimensions and type as the built-in A3, so only the missing paper number can tell the two
  // apart.
  AddOfType(25001, 297, 420);  // no paper number
  EXPECT_EQ(ValuesOf(services->GetPageSizes(Mm(297), Mm(420), true, false)), std::vector<int>{6437});
  // The third argument switches the filter. Without it both 297 x 420 mm entries come back, the
  // built-in one and the one added above.
  EXPECT_EQ(services->GetPageSizes(Mm(297), Mm(420), false, false).size(), 2u);

  // With it: the values the page size allows (A3 is not among them), and a
  // transient size announced when nothing is left.
  Attach(*services);
  const std::vector<PageSize> sizes = services->GetPageSizes(Mm(297), Mm(420), true, true);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].GetType(), PAGE_SIZE_TYPE_TRANSIENT);
  // The lookup must tell the model about the size it made: one call, for the page-size setting 168
  // inside 210, carrying just the new value.
  const auto calls = Model().GetSettingsServices().GetNewValuesCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].setting, SettingIdentifier(210, 168));
  EXPECT_EQ(calls[0].values, std::vector<ValueId>{sizes[0].GetValueId()});
}

TEST_F(PageSizeServices, GroupTypesListTheirMembersInGroupOrder) {
  AddOfType(25008);
  AddOfType(25007);
  AddOfType(25003);
  AddOfType(25005);
  // The entries were added as 25008, 25007, 25003, 25005, so this order comes from the group and
  // not from the order of insertion.
  EXPECT_EQ(TypesOf(services->GetPageSizes(PAGE_SIZE_GROUP_CUSTOM)), (std::vector<int>{25003, 25005, 25007, 25008}));
  const std::vector<int> standard = TypesOf(services->GetPageSizes(PAGE_SIZE_GROUP_STANDARD));
  ASSERT_FALSE(standard.empty());
  // The dictionary's own entries answer here. Sorted types with 25001 in front and 25002 at the
  // back mean that the standard sizes come before the envelopes.
  EXPECT_TRUE(std::is_sorted(standard.begin(), standard.end()));
  EXPECT_EQ(standard.front(), 25001);
  EXPECT_EQ(standard.back(), 25002);
}

TEST_F(PageSizeServices, AnEntryFlaggedForDeletionIsRevived) {
  // While flagged, the entry is hidden from the existence test and from the lookup by number.
  // Asking for it by value brings it back, as a transient size. The two negative checks must
  // therefore come before GetPageSize.
  services->GetPageSizeDictionary(true)->FlagEntryForDeletion(ValueId(VAL_LEGAL));
  EXPECT_FALSE(services->DoesPageSizeExist(ValueId(VAL_LEGAL)));
  EXPECT_TRUE(services->GetPageSizes(5, true).empty());
  const PageSize revived = services->GetPageSize(ValueId(VAL_LEGAL));
  EXPECT_EQ(revived.GetType(), PAGE_SIZE_TYPE_TRANSIENT);
  EXPECT_TRUE(services->DoesPageSizeExist(ValueId(VAL_LEGAL)));
}

TEST_F(PageSizeServices, NoDictionaryGivesTheUnspecifiedPageSize) {
  testsupport::ReportRecorder reports;
  EXPECT_EQ(services->GetPageSize(nullptr, ValueId(VAL_A4)).GetValueId().GetValueEnum(), VAL_UNSPECIFIED);
  // The list starts with one size in it, so finding it empty afterwards shows that the call
  // cleared it and did not merely add nothing.
  std::vector<PageSize> out{services->GetPageSize(ValueId(VAL_A4))};
  services->GetPageSizes(nullptr, CQString(u"A4"), out);
  EXPECT_TRUE(out.empty());
  // One report for each of the two calls with a null dictionary; the ordinary lookup that fills
  // the list adds none.
  EXPECT_EQ(reports.Assertions().size(), 2u);
}

TEST_F(PageSizeServices, CustomSizesAreNamedFromTheProductsFormat) {
  struct Row {
    const char16_t* format;  // null: no string loader
    const char16_t* expected;
  };
  // A format is used when it has exactly one %s and otherwise at most the escape %%: "100%% of %s"
  // becomes "100% of 100 x 200 mm". A second %s, another conversion such as %d or %n, no %s, or a
  // lone % at the end gives the bare dimensions.
  const Row rows[] = {
      {u"Custom size (%s)", u"Custom size (100 x 200 mm)"},
      {u"100%% of %s", u"100% of 100 x 200 mm"},
      {u"%s and %s", u"100 x 200 mm"},
      {u"%d wide %s", u"100 x 200 mm"},
      {u"%n%s", u"100 x 200 mm"},
      {u"Custom", u"100 x 200 mm"},
      {u"trailing %", u"100 x 200 mm"},
      {nullptr, u"100 x 200 mm"},
  };
  for (const Row& row : rows) {
    // Declared before the services that use it, so that it is still alive when they are destroyed.
    auto product = row.format != nullptr ? MakeLoader(row.format) : nullptr;
    auto fresh = MakeServices(product.get());
    CQString name;
    // The name is passed in empty and filled by the call. Paper number 0 asks for one derived from
    // that name, which is why the checks below compare it with GetCustomSizeMsId and expect at
    // least 10000.
    const PageSize size = fresh->AddCustomPageSize(Mm(100), Mm(200), name, 0, PAGE_SIZE_TYPE_TRANSIENT, false);
    EXPECT_EQ(name, CQString(row.expected)) << (row.format ? CQString(row.format).ToUtf8() : "no loader");
    EXPECT_EQ(size.GetDisplayString(), name);
    EXPECT_EQ(size.GetMsId(), PageSizeDictionary::GetCustomSizeMsId(name));
    EXPECT_GE(size.GetMsId(), 10000);
  }
  // A name and a paper number given are kept.
  CQString given(u"Mine");
  EXPECT_EQ(services->AddCustomPageSize(Mm(100), Mm(200), given, 4242, PAGE_SIZE_TYPE_CUSTOM, false).GetMsId(), 4242);
  EXPECT_EQ(given, CQString(u"Mine"));
}

TEST_F(PageSizeServices, TypeTests) {
  PageSizeDictionary* dictionary = services->GetPageSizeDictionary(true);
  // Value 6446 is an envelope that does not count as one in the type test. The dictionary's own
  // entry is used when there is one, and an entry is added only when it is missing.
  const PageSize excluded(dictionary, dictionary->GetPageSizeEntryRef(ValueId(6446)) != nullptr
                                          ? dictionary->GetPageSizeEntryRef(ValueId(6446))
                                          : dictionary->AddEntry(PageSizeDictionaryEntry(
                                                ValueId(6446), PAGE_SIZE_TYPE_ENVELOPE, Mm(90), Mm(200),
                                                ValueId(VAL_UNITS_METRIC), 0, CQString(), CQString(), CQString())));
  const PageSize envelope = AddOfType(25002);
  const PageSize form = AddOfType(25004);
  const PageSize custom = AddOfType(25007);
  struct Row {
    std::vector<PageSize> sizes;
    int type;
    bool expected;
  };
  // For 25002 the first entry of that type settles the answer, so swapping the same two sizes
  // turns false into true. For 25009 each size must belong: 25004 with 25007 passes, 25004 with an
  // envelope fails. An empty list contains no type.
  const Row rows[] = {
      {{excluded, envelope}, 25002, false},  // the first 25002 decides
      {{envelope, excluded}, 25002, true},
      {{form, custom}, 25009, true},
      {{form, envelope}, 25009, false},
      {{form}, 25012, true},
      {{}, 25001, false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(services->ContainsPageSizeType(row.sizes, static_cast<PageSizeTypeEnum>(row.type)), row.expected)
        << row.type;

  EXPECT_TRUE(services->IsCustomPageSizeType({form}, 10000));
  // An empty list counts as custom here, unlike in ContainsPageSizeType, where it gives false.
  // With a number below 10000, one size that is not custom is enough for a no.
  EXPECT_TRUE(services->IsCustomPageSizeType({}, 5));
  EXPECT_TRUE(services->IsCustomPageSizeType({form, custom}, 5));
  EXPECT_FALSE(services->IsCustomPageSizeType({form, envelope}, 5));
  EXPECT_TRUE(services->IsCustomPageSize(10000));
  // Must be checked before the next call, whose number is below 10000.
  EXPECT_EQ(services->GetPaperCacheReads(), 0u) << "10000 and above need no lookup";
  // No stored record and no built-in size has number 4242, and a number that leads to no size
  // counts as custom, as the empty list does above.
  EXPECT_TRUE(services->IsCustomPageSize(4242));
  EXPECT_FALSE(services->IsCustomPageSize(9));
}

TEST_F(PageSizeServices, BestMatchRules) {
  struct Row {
    const char* name;
    std::vector<int> types;
    int hint;
    bool fPreferDefault;
    std::size_t expected;  // index of the candidate
  };
  // In the first row 25002 and 25006 are passed over, 25004 is kept for the time being, and 25001
  // at index 3 wins before 25007 is reached. Without a standard size the last keeper wins, so
  // 25007 at index 2 beats 25004. The envelope hint takes the first envelope, even behind a
  // standard size. In the last row the preference for the default yields index 0, although 25001
  // follows.
  const Row rows[] = {
      {"first standard ends the walk", {25002, 25006, 25004, 25001, 25007}, 5001, false, 3},
      {"last one neither envelope nor device-only", {25002, 25004, 25007}, 5001, false, 2},
      {"none qualifies: the first", {25002, 25006}, 5001, false, 0},
      {"envelope hint", {25001, 25002, 25002}, 6806, false, 1},
      {"default preferred without the data model", {25004, 25001}, 5001, true, 0},
  };
  for (const Row& row : rows) {
    std::vector<PageSize> candidates;
    for (int type : row.types) candidates.push_back(AddOfType(type));
    const std::vector<int> before = ValuesOf(candidates);
    const PageSize answer =
        services->GetBestMatchPageSize(Mm(100), Mm(200), ValueId(row.hint), row.fPreferDefault, &candidates);
    // The candidates share their dimensions, so the comparison goes by value id, which tells even
    // the two envelopes of the hint row apart.
    EXPECT_EQ(answer.GetValueId(), candidates[row.expected].GetValueId()) << row.name;
    EXPECT_EQ(ValuesOf(candidates), before) << row.name << ": the caller's list is unchanged";
  }

  // A single candidate, made when the caller gives none.
  std::vector<PageSize> none;
  // With an empty list the call looks up 210 x 297 mm by itself and finds A4, but does not put it
  // into the caller's list.
  EXPECT_EQ(services->GetBestMatchPageSize(Mm(210), Mm(297), ValueId(), false, &none).GetValueId().GetValueEnum(),
            VAL_A4);
  EXPECT_TRUE(none.empty());
}

TEST_F(PageSizeServices, BestMatchWithTheDataModel) {
  Attach(*services);
  // A3 and Legal: A4 is not among them and 1 x 1 mm fits neither, so an answer of A4 can only come
  // from the model.
  std::vector<PageSize> candidates{services->GetPageSize(ValueId(6437)), services->GetPageSize(ValueId(VAL_LEGAL))};
  // The units' default is millimetres: A4, whatever the candidates.
  EXPECT_EQ(services->GetBestMatchPageSize(Mm(1), Mm(1), ValueId(), true, &candidates).GetValueId().GetValueEnum(),
            VAL_A4);
  // The current page size of the effective media.
  ASSERT_TRUE(
      Model().GetFeatureServices().GetOptionFeature(SettingIdentifier(477, 210, 168)).SetValue(ValueId(VAL_LEGAL)));
  // Without the preference for the default, the size set on the effective media decides. A3 comes
  // first in the list, so Legal is not simply the first candidate.
  EXPECT_EQ(services->GetBestMatchPageSize(Mm(1), Mm(1), ValueId(), false, &candidates).GetValueId().GetValueEnum(),
            VAL_LEGAL);
}

TEST_F(PageSizeServices, DefaultUnitsFollowThePaperOfTheLocale) {
  // Removes the facts fixed in SetUp, so that the environment set below has an effect.
  OperatingSystem::OverrideLocaleFactsForTesting(std::nullopt);
  struct Row {
    const char* locale;
    int units;
    int glibcWidthMm;  // the C library's paper width for the locale
  };
  // The C library keeps whole millimetres, so Letter's 215.9 appears as 216.
  for (const Row& row : {Row{"en_US.UTF-8", VAL_UNITS_ENGLISH, 216}, Row{"de_DE.UTF-8", VAL_UNITS_METRIC, 210}}) {
    // LC_ALL takes precedence over LC_PAPER, so it is removed for the locale of the row to count.
    testsupport::ScopedEnvironment environment({{"LC_ALL", nullptr}, {"LC_PAPER", row.locale}});
    auto fresh = MakeServices();
    EXPECT_EQ(fresh->GetDefaultPageSizeUnits().GetValueEnum(), row.units) << row.locale;
    // The locale data (locales-all) agrees on the paper.
    locale_t locale = newlocale(LC_PAPER_MASK, row.locale, static_cast<locale_t>(0));
    ASSERT_NE(locale, static_cast<locale_t>(0)) << row.locale << " is not installed";
    // For this item the C library returns the number itself in place of a string pointer, hence
    // the cast through an integer. It is read before the locale is freed.
    const auto width = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, locale)));
    freelocale(locale);
    EXPECT_EQ(width, row.glibcWidthMm) << row.locale;
    // Kept for the object's life.
    testsupport::ScopedEnvironment other("LC_PAPER", "C");
    // The environment now names another locale, but the units were settled at the first question
    // and must not change.
    EXPECT_EQ(fresh->GetDefaultPageSizeUnits().GetValueEnum(), row.units) << row.locale;
  }
}

// "iso_a4_210x297mm" -> {210, 297} in millimetres.
std::pair<double, double> PwgSize(const std::string& name) {
  // The size follows the last underscore, since the name before it may hold digits:
  // "na_number-10_4.125x9.5in" is read from "4.125x9.5in", giving 4.125 * 25.4 = 104.775 and 9.5 *
  // 25.4 = 241.3 mm.
  const std::size_t sizeAt = name.rfind('_') + 1;
  const bool inches = name.ends_with("in");
  double width = 0, length = 0;
  // Reading stops at the unit, which was taken from the ending before. A text that does not parse
  // leaves zeros, which then fail the comparison.
  std::sscanf(name.c_str() + sizeAt, "%lfx%lf", &width, &length);
  const double factor = inches ? 25.4 : 1;
  return {width * factor, length * factor};
}

// libpaper's size of a paper name in millimetres, upright; {0, 0} when it
// has none.
std::pair<double, double> PaperconfSize(const char* name) {
  const std::string command = std::string("paperconf -p ") + name + " -s -m 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  // This covers only a failure to start the shell. When paperconf is missing or does not know the
  // name, the pipe still opens and the count of numbers read tells.
  if (pipe == nullptr) return {0, 0};
  double width = 0, length = 0;
  const int read = std::fscanf(pipe, "%lf mm %lf mm", &width, &length);
  pclose(pipe);
  if (read != 2) return {0, 0};
  // Some names may be listed lying down, while the dictionary keeps the shorter side as the width,
  // so the sides are sorted before comparing.
  return {std::min(width, length), std::max(width, length)};
}

TEST_F(PageSizeServices, StandardSizesMatchPwgAndLibpaper) {
  struct Row {
    int value;
    const char* pwg;
    const char* paperconf;  // null: libpaper has no such name
  };
  const Row rows[] = {
      {6430, "na_letter_8.5x11in", "letter"},
      {6436, "iso_a4_210x297mm", "a4"},
      {6431, "na_legal_8.5x14in", "legal"},
      {6432, "na_executive_7.25x10.5in", "executive"},
      {6433, "na_invoice_5.5x8.5in", "statement"},
      {6434, "na_ledger_11x17in", "tabloid"},
      {6435, "na_ledger_11x17in", "ledger"},
      {6437, "iso_a3_297x420mm", "a3"},
      {6438, "iso_a5_148x210mm", "a5"},
      {6439, "iso_a6_105x148mm", "a6"},
      {6440, "jis_b4_257x364mm", nullptr},
      {6441, "jis_b5_182x257mm", nullptr},
      {6450, "na_number-10_4.125x9.5in", "Comm10"},
      {6451, "na_number-9_3.875x8.875in", nullptr},
      {6452, "na_monarch_3.875x7.5in", "Monarch"},
      {6453, "iso_dl_110x220mm", "DL"},
      {6454, "iso_c4_229x324mm", "c4"},
      {6455, "iso_c5_162x229mm", "c5"},
      {6456, "iso_c6_114x162mm", "c6"},
      {6457, "iso_b5_176x250mm", "b5"},
  };
  PageSizeDictionary* main = services->GetPageSizeDictionary(true);
  PageSizeDictionary* second = services->GetLetterA4PageSizeDictionary(true);
  for (const Row& row : rows) {
    const PageSizeDictionaryEntry* entry = main->GetPageSizeEntryRef(ValueId(row.value));
    ASSERT_NE(entry, nullptr) << row.pwg;
    const auto [pwgWidth, pwgLength] = PwgSize(row.pwg);
    // The tolerance of 0.01 mm absorbs rounding between inches and millimetres, yet is far below
    // the 0.1 mm step of the stored records.
    EXPECT_NEAR(InMm(entry->GetWidth()), pwgWidth, 0.01) << row.pwg;
    EXPECT_NEAR(InMm(entry->GetLength()), pwgLength, 0.01) << row.pwg;
    if (row.paperconf != nullptr) {
      // A name in the table that libpaper does not answer gives zeros and so fails here; only rows
      // with null are left out of this comparison.
      const auto [width, length] = PaperconfSize(row.paperconf);
      EXPECT_NEAR(InMm(entry->GetWidth()), width, 0.01) << row.paperconf;
      EXPECT_NEAR(InMm(entry->GetLength()), length, 0.01) << row.paperconf;
    }
    // The second dictionary holds Letter and A4 alone, at the same sizes.
    const PageSizeDictionaryEntry* small = second->GetPageSizeEntryRef(ValueId(row.value));
    EXPECT_EQ(small != nullptr, row.value == 6430 || row.value == 6436) << row.pwg;
    if (small != nullptr) {
      // Compared exactly, without tolerance, so that a size does not depend on which of the two
      // dictionaries answered.
      EXPECT_EQ(InMm(small->GetWidth()), InMm(entry->GetWidth())) << row.pwg;
      EXPECT_EQ(InMm(small->GetLength()), InMm(entry->GetLength())) << row.pwg;
    }
  }
}

}  // namespace
