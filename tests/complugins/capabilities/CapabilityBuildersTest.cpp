// The builders of the capability records, run by the data model (or, for the
// cases without feature services, by the integration alone), each record
// read back through the shared readers of CapabilityRecords.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "complugins/capabilities/BinNames.h"
#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "complugins/capabilities/ResolutionNames.h"
#include "outside/Brannel/OperatingSystem.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Coldra/DataModelDefinition.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/ITrayMappingSource.h"
#include "outside/Coldra/MediaHandler.h"
#include "outside/Coldra/PageSize.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"
#include "tests/complugins/capabilities/BuilderTestModel.h"
#include "tests/complugins/capabilities/ModelDrivenCapabilitiesTest.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"
#include "tests/support/ReportRecorder.h"

using namespace capabilities;
using namespace capabilitytest;

namespace {

// Runs the record builders on the test model and checks the finished records field by field. A
// test fills m_object through the fixture, with Populate, with IntegrateOnly, or with Load and a
// populate call of its own when something must be set in between. It then reads the slots back
// through Read, OptionValues or DevCaps, which decode the stored bytes. Texts, locale facts and
// the tray mapping have to be in place before the build, since the records are checked as that
// build left them. FixedTrayMapping supplies a fixed tray list as the mapping source.
class FixedTrayMapping : public ITrayMappingSource {
 public:
  explicit FixedTrayMapping(std::vector<_tag_InputBinRec> trays) : m_trays(std::move(trays)) {}
  bool IsTrayMappingEnabled() override { return true; }
  void GetMappedTrays(std::vector<_tag_InputBinRec>& trays) override { trays = m_trays; }

 private:
  std::vector<_tag_InputBinRec> m_trays;
};

// Fields not set here stay zero, and WriteName puts the name into the record's own character
// array.
_tag_InputBinRec Bin(WORD id, DWORD value, std::u16string_view name) {
  _tag_InputBinRec bin{};
  bin.wMsBinId = id;
  bin.dwValueEnum = value;
  WriteName(bin.szName, name);
  return bin;
}

// The helpers return values, so they cannot use ASSERT; they report a missing or unreadable record
// with EXPECT and hand back an empty value, and the test continues.
class CapabilityBuildersTest : public ModelDrivenCapabilitiesTest {
 protected:
  // Value::Read needs the layout that belongs to the slot, so the slot picks both the bytes and
  // the layout. The type is the caller's choice and must suit the slot.
  template <typename Value>
  Value Read(MSDeviceCapabilities::RecordSlot slot) {
    const ByteBuffer* pRecord = m_object->GetRecord(slot);
    EXPECT_NE(pRecord, nullptr);
    if (pRecord == nullptr) return Value{};
    std::optional<Value> value = Value::Read(MSDeviceCapabilities::LayoutOf(slot), ValueBytes(*pRecord));
    EXPECT_TRUE(value.has_value());
    return value.value_or(Value{});
  }

  std::vector<DWORD> OptionValues(MSDeviceCapabilities::RecordSlot slot) {
    std::vector<DWORD> values;
    // The loop runs over a data member of a temporary, which keeps the whole temporary alive until
    // the loop ends. A reference returned by an accessor function would not do so before C++23.
    for (const OptionValueRecord& record : Read<OptionValueListValue>(slot).records) {
      EXPECT_EQ(record.dwValueId, record.dwValueIdAgain);
      values.push_back(record.dwValueId);
    }
    return values;
  }

  // An absent or unreadable record comes back as a default DevCapsRecord, after a null pointer has
  // been reported as a failure.
  DevCapsRecord DevCaps() {
    const ByteBuffer* pRecord = m_object->GetRecord(MSDeviceCapabilities::SLOT_DEVCAPS);
    EXPECT_NE(pRecord, nullptr);
    return pRecord != nullptr ? ReadDevCaps(ValueBytes(*pRecord)).value_or(DevCapsRecord{}) : DevCapsRecord{};
  }

};

// --- Paper sizes

TEST_F(CapabilityBuildersTest, PaperRecordsSortByTypeThenPreferredUnitsThenPaperId) {
  struct Case {
    bool fEnglish;
    std::vector<WORD> paperIds;
    LONG userWidth;
    LONG userLength;
  };
  // A4 (9, mm), Letter (1, in), Legal (5, in), the index card (a Windows id
  // above the standard ones, in) and its form (25004), then the user size
  // (256) of the locale's paper.
  constexpr WORD card = 119;
  // Type decides before units: in the English row the card's form (25004) follows the metric 9,
  // although the card is in inches. Within one type the locale's units come first and ids ascend,
  // so the metric row has 9, then 1, 5, 119. The user size is in tenths of a millimetre: 2100 x
  // 2970 is 210 x 297 mm, and 2159 x 2794 is 8.5 x 11 inches.
  const Case cases[] = {
      {false, {9, 1, 5, card, card, 256}, 2100, 2970},
      {true, {1, 5, card, 9, card, 256}, 2159, 2794},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fEnglish ? "English paper" : "metric paper");
    // Set before Populate, because both the sort order and the user size depend on the locale when
    // the records are built.
    OperatingSystem::OverrideLocaleFactsForTesting(OperatingSystem::LocaleFacts{c.fEnglish, !c.fEnglish});
    TextResourceLoader::SetText(2704, u"User size");
    Populate();
    const PaperCapsValue paper = Read<PaperCapsValue>(MSDeviceCapabilities::SLOT_PAPER);
    std::vector<WORD> ids;
    for (const PaperCapsRecord& record : paper.records) ids.push_back(record.wPaperId);
    // The model gives the card msId 0, and the page size reports 119 instead. This check ties the
    // constant to that id, so a different assignment fails here and not as a puzzling order below.
    ASSERT_EQ(m_model->GetMediaHandler().GetPageSize(ValueId(6500)).GetMsId(), card);
    EXPECT_EQ(ids, c.paperIds);
    ASSERT_EQ(paper.records.size(), 6u);
    // Index 4 is the form in both rows, and index 5 the user size; the count was asserted first,
    // so the indexing stays in range.
    const PaperCapsRecord& form = paper.records[4];
    EXPECT_EQ(form.dwPageSizeType, 25004u);
    // The form carries the model's formName and not the display text "Index card", while its value
    // id still leads back to page size 6500.
    EXPECT_EQ(ReadName(form.szName), CQString(u"5x8 Card"));
    EXPECT_EQ(form.dwValueId, 6500u);
    const PaperCapsRecord& user = paper.records[5];
    EXPECT_EQ(user.dwPageSizeType, 25008u);
    EXPECT_EQ(user.wFormNumber, 256);
    EXPECT_EQ(user.lWidth, c.userWidth);
    EXPECT_EQ(user.lLength, c.userLength);
    EXPECT_EQ(ReadName(user.szName), CQString(u"User size"));
    // The header stores the forms checksum the records were built with, and it must be a real one,
    // not the NO_FORMS_CRC marker.
    EXPECT_EQ(paper.header.dwFormsCrc, m_object->GetFormsCrc());
    EXPECT_NE(paper.header.dwFormsCrc, MSDeviceCapabilities::NO_FORMS_CRC);
    TextResourceLoader::Reset();
  }
}

// --- Bins

TEST_F(CapabilityBuildersTest, BinsTakeTheTraysTheDeviceDoesNotRuleOutWithUniqueNamesAndTheAutomaticBinFirst) {
  Populate();
  // After the automatic bin the records ascend by bin id: 4, 257, 258, 259. Names are made unique
  // in that order too, so tray-2 (bin 257) keeps "Tray" although tray-1 comes first in the model.
  const BinCapsValue bins = Read<BinCapsValue>(MSDeviceCapabilities::SLOT_BINS);
  struct Expected {
    WORD id;
    DWORD value;
    std::u16string name;
  };
  // Tray 4 is not installed; the bypass tray is missing from the device's
  // list and is taken, with its standard bin. Of the three trays "Tray" the
  // lowest bin keeps the name, the suffix replaces the others' last
  // characters.
  const std::vector<Expected> expected = {
      {15, 7165, std::u16string(TextResourceLoader::LoadStringW(1514).View())},
      {4, 7151, u"Bypass tray"},
      {257, 7123, u"Tray"},
      {258, 7147, u"Tr~1"},
      {259, 7149, u"Tr~2"},
  };
  ASSERT_EQ(bins.records.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bins.records[i].wBinId, expected[i].id);
    EXPECT_EQ(bins.records[i].dwValueId, expected[i].value);
    EXPECT_EQ(ReadName(bins.records[i].szName), CQString(expected[i].name));
  }
}

// The suffix overwrites the end of the name, so "Tray" keeps its 4 characters as "Tr~1", while "A"
// and the empty name are shorter than the suffix and become "~1".
TEST_F(CapabilityBuildersTest, UniqueBinNamesKeepTheLengthAndHandleShortNames) {
  struct Case {
    std::vector<std::u16string> names;
    std::vector<std::u16string> expected;
  };
  // In the last row the name has 4 units: X, a surrogate pair and Y. Cutting 2 would leave half of
  // the pair, so that half goes as well and the result is one unit shorter. In the fourth row
  // "Tr~1" is already taken, so the third bin gets "Tr~2".
  const Case cases[] = {
      {{u"Tray", u"Tray", u"Tray"}, {u"Tray", u"Tr~1", u"Tr~2"}},
      {{u"A", u"A"}, {u"A", u"~1"}},
      {{u"", u""}, {u"", u"~1"}},
      {{u"Tray", u"Tr~1", u"Tray"}, {u"Tray", u"Tr~1", u"Tr~2"}},  // a candidate in use is skipped
      {{u"tray", u"Tray"}, {u"tray", u"Tray"}},                    // case counts
      {{u"X\U0001F600Y", u"X\U0001F600Y"}, {u"X\U0001F600Y", u"X~1"}},  // the cut keeps the pair whole
  };
  for (const Case& c : cases) {
    std::vector<_tag_InputBinRec> bins;
    // The bins share one id and one value, so nothing but the name can tell them apart.
    for (const std::u16string& name : c.names) bins.push_back(Bin(300, 1, name));
    MakeBinNamesUnique(bins);
    std::vector<std::u16string> names;
    for (const _tag_InputBinRec& bin : bins) names.emplace_back(ReadName(bin.szName).View());
    EXPECT_EQ(names, c.expected);
  }
}

TEST_F(CapabilityBuildersTest, TrayMappingAddsUnknownBinsAndTheAutomaticBinStaysSingle) {
  // Load is separate from the populate call so that the mapping source can be installed between
  // them; a source set after the build would not be in the records.
  Load();
  // Bin 258 is one the model already has, and the mapping renames it; bin 300 is unknown to the
  // model and is added.
  FixedTrayMapping mapping({Bin(258, 7147, u"Mapped"), Bin(300, 7999, u"Outside")});
  m_model->GetMediaHandler().SetTrayMappingSource(&mapping);
  m_model->PopulateFromSourceData({m_object.get()}, true);
  const BinCapsValue bins = Read<BinCapsValue>(MSDeviceCapabilities::SLOT_BINS);
  EXPECT_EQ(std::count_if(bins.records.begin(), bins.records.end(),
                          [](const BinCapsRecord& record) { return record.wBinId == 15; }),
            1);
  EXPECT_EQ(bins.records.front().wBinId, 15);
  // Returns the end iterator when no bin has the id, so each result is asserted before it is
  // dereferenced.
  auto find = [&bins](WORD id) {
    return std::find_if(bins.records.begin(), bins.records.end(),
                        [id](const BinCapsRecord& record) { return record.wBinId == id; });
  };
  ASSERT_NE(find(300), bins.records.end());
  EXPECT_EQ(ReadName(find(300)->szName), CQString(u"Outside"));
  ASSERT_NE(find(258), bins.records.end());
  EXPECT_EQ(ReadName(find(258)->szName), CQString(u"Mapped"));
  EXPECT_TRUE(DevCaps().dwValidBits & DEVCAPS_TRAY_MAPPING_ENABLED);
  // The handler was given the address of a local object, so it is taken away again before that
  // object goes out of scope.
  m_model->GetMediaHandler().SetTrayMappingSource(nullptr);
}

// --- Media lists

TEST_F(CapabilityBuildersTest, MediaListsPutTheDefaultFirstAndTheUnspecifiedEntryBeforeAnOptionalList) {
  TextResourceLoader::SetText(1860, u"Any paper");
  Populate();
  struct Expected {
    DWORD value;
    std::u16string name;
  };
  // The position counts as well as the content. The model lists 6800, 6801, 6803 with 6803 as
  // default, and exchanging first and default gives 6803, 6801, 6800. The ASSERT leaves just this
  // lambda, so a wrong count in one list does not stop the check of the other.
  auto check = [this](MSDeviceCapabilities::RecordSlot slot, const std::vector<Expected>& expected) {
    const ValueNameListValue list = Read<ValueNameListValue>(slot);
    ASSERT_EQ(list.records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(list.records[i].dwValueId, expected[i].value) << i;
      EXPECT_EQ(ReadName(list.records[i].szName), CQString(expected[i].name)) << i;
    }
  };
  // Media types are optional: the unspecified entry, then the default
  // swapped to the front; the product's own name wins over the text.
  check(MSDeviceCapabilities::SLOT_MEDIA_TYPES,
        {{5001, u"Any paper"}, {6803, u"Heavyweight"}, {6801, u"Recycled paper"}, {6800, u"Plain"}});
  // Media colours are required: no unspecified entry.
  check(MSDeviceCapabilities::SLOT_MEDIA_COLORS, {{6751, u"White"}, {6750, u"Any colour"}});
  TextResourceLoader::Reset();
}

// Trays 1 and 2 hold the same paper and media type and give one record. Tray 4 is not installed
// and is left out of the bins, yet its paper is expected here; its default names no media type, so
// that name is empty.
TEST_F(CapabilityBuildersTest, MediaReadyListsEachPaperAndMediaPairOnce) {
  Populate();
  const MediaReadyValue ready = Read<MediaReadyValue>(MSDeviceCapabilities::SLOT_MEDIA_READY);
  std::vector<std::pair<CQString, CQString>> pairs;
  for (const MediaReadyRecord& record : ready.records) {
    pairs.emplace_back(ReadName(record.szPaperName), ReadName(record.szMediaTypeName));
  }
  const std::vector<std::pair<CQString, CQString>> expected = {
      {PageText(6436), u"Plain"}, {PageText(6430), u"Recycled paper"}, {PageText(6431), u""}};
  EXPECT_EQ(pairs, expected);
}

TEST_F(CapabilityBuildersTest, PaperDimensionsAreWrittenInTheUnitsAskedOrOfTheLocale) {
  struct Case {
    int units;
    bool fEnglish;
    const char16_t* expected;
  };
  // The sizes are in tenths of a millimetre: 2159 / 254 is 8.50 inches, written with two decimals,
  // and 215.9 mm is written with one. In the first two rows the units asked for go against the
  // locale, so they must win; 5001 leaves the choice to the locale.
  const Case cases[] = {
      {7492, false, u"8.50 x 11.00 inches"},
      {7491, true, u"215.9 x 279.4 mm"},
      {5001, true, u"8.50 x 11.00 inches"},
      {5001, false, u"215.9 x 279.4 mm"},
  };
  for (const Case& c : cases) {
    OperatingSystem::OverrideLocaleFactsForTesting(OperatingSystem::LocaleFacts{c.fEnglish, !c.fEnglish});
    // The text is not empty at the start because the dimensions have to be appended, not put in
    // its place.
    CQString text(u"Paper ");
    MSDeviceCapabilities::FormatPaperDimensions(text, Dimension(2159, Dimension::UNITS_TENTHS_OF_MILLIMETER),
                                                Dimension(2794, Dimension::UNITS_TENTHS_OF_MILLIMETER),
                                                ValueId(c.units));
    EXPECT_EQ(text, CQString(u"Paper ") + CQString(c.expected)) << c.units << " " << c.fEnglish;
  }
}

// --- Options

TEST_F(CapabilityBuildersTest, OptionListsFollowTheDefaultTheFinisherAndWhatFinishingAllows) {
  Populate();
  // The default quality first, the others in their order.
  EXPECT_EQ(OptionValues(MSDeviceCapabilities::SLOT_PRINT_QUALITY), (std::vector<DWORD>{5473, 5472, 5474}));
  // The finisher's stapling, the saddle stitch of the installed unit and
  // "none" last, filtered by what finishing allows (6258 is not offered).
  EXPECT_EQ(OptionValues(MSDeviceCapabilities::SLOT_STAPLING_OPTIONS), (std::vector<DWORD>{6254, 6277, 6250}));
  // The puncher lists 6270 and 6271, but finishings offers just 6270 of them; "none" (6250) is
  // then added at the end.
  EXPECT_EQ(OptionValues(MSDeviceCapabilities::SLOT_HOLE_PUNCH_OPTIONS), (std::vector<DWORD>{6270, 6250}));
  // The finisher's one fold, 6273, is not among the finishings values, so nothing but "none"
  // remains.
  EXPECT_EQ(OptionValues(MSDeviceCapabilities::SLOT_BIND_FOLD_OPTIONS), (std::vector<DWORD>{6250}));
}

TEST_F(CapabilityBuildersTest, DeviceCapsHoldTheScalarCapabilities) {
  Populate();
  const DevCapsRecord caps = DevCaps();
  // Compared as a whole mask, so an extra bit fails as well, for example the tray mapping bit,
  // which needs a mapping source. The duplex bit is set although its word is 0.
  EXPECT_EQ(caps.dwValidBits, DEVCAPS_COLLATE | DEVCAPS_COLOR | DEVCAPS_COPIES | DEVCAPS_DUPLEX |
                                  DEVCAPS_PRINTER_MEMORY | DEVCAPS_PRINT_RATE | DEVCAPS_PRINT_RATE_PPM |
                                  DEVCAPS_PRINT_RATE_UNIT | DEVCAPS_EXTENTS);
  EXPECT_EQ(caps.dwCollate, 1u);
  EXPECT_EQ(caps.dwColorDevice, 1u);
  EXPECT_EQ(caps.dwCopies, 9999u) << "a range up to 32000 stores 9999";
  EXPECT_EQ(caps.dwDuplex, 0u) << "a duplex unit neither absent nor installed leaves the word 0";
  EXPECT_EQ(caps.dwPrinterMemory, 512u);
  EXPECT_EQ(caps.dwPrintRate, 30u);
  EXPECT_EQ(caps.dwPrintRatePpm, 35u);
  EXPECT_EQ(caps.dwPrintRateUnit, 7701u);
  // Family 8432: the smallest extent is 0.9916... inch, rounded up to 252.
  EXPECT_EQ(caps.sMinWidth, 252);
  EXPECT_EQ(caps.sMinLength, 252);
  EXPECT_EQ(caps.sMaxWidth, 3200);
  EXPECT_EQ(caps.sMaxLength, 12000);
  const ByteBuffer* pStaple = m_object->GetRecord(MSDeviceCapabilities::SLOT_STAPLE);
  ASSERT_NE(pStaple, nullptr);
  EXPECT_EQ(ReadStaple(ValueBytes(*pStaple))->dwStaplingAvailable, 1u);
}

// The largest value of the signed 16-bit field is 32767. Cut to 16 bits, 50000 would turn into
// -15536, so the builder has to limit it.
TEST_F(CapabilityBuildersTest, AnExtentBeyondTheSixteenBitFieldIsStoredAsItsLargestValue) {
  std::string model = BuilderModel();
  // The count 13 is the length of the text searched for, brackets and space included; both change
  // together.
  model.replace(model.find("[1390, 12000]"), 13, "[1390, 50000]");
  Populate(model);
  EXPECT_EQ(DevCaps().sMaxLength, 32767);
  EXPECT_EQ(DevCaps().sMaxWidth, 3200);
}

TEST_F(CapabilityBuildersTest, DependentFilesAreTheDriversInItsOrder) {
  Populate();
  std::vector<CQString> names;
  for (const DependentFileRecord& record :
       Read<DependentFilesValue>(MSDeviceCapabilities::SLOT_DEPENDENT_FILES).records) {
    names.push_back(ReadName(record.szFileName));
  }
  std::vector<CQString> expected;
  for (const std::u16string& file : testsupport::TestDriverDescription().dependentFiles) expected.emplace_back(file);
  // Without this, an empty list in the driver description would let two empty lists compare equal.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(names, expected);
}

// --- Resolutions

TEST_F(CapabilityBuildersTest, ResolutionRecordsMarkTheDefaultInTheSenseTheyAreBuilt) {
  // In the rows below, dwKind is 0 for the default, 2 for a 200 x 200 that is not the default, and
  // 1 for the rest. The last field is 1 for 600 x 600 and 600 x 1200, the two that feature 8
  // offers.
  struct Expected {
    DWORD kind;
    DWORD horizontal;
    DWORD vertical;
    BYTE feature8;
  };
  struct Case {
    const char* name;
    std::string resolutions;
    std::vector<Expected> expected;
    BYTE b200;
    bool fAsserts;  // the missing default is reported (once per build)
  };
  // The default moves to the front and the others keep their order: 300, 600, 600 x 1200, 1200 x
  // 600 becomes 600 x 1200, 300, 600, 1200 x 600. Rows two and three give no "default" key, so the
  // builder has to choose: 600 x 600 if listed, otherwise the first entry, and that last choice is
  // reported.
  const Case cases[] = {
      // 600 x 1200 (600 across, 1200 down) is the default, not 1200 x 600.
      {"600 x 1200 default", std::string(kDefaultResolutions),
       {{0, 600, 1200, 1}, {1, 300, 300, 0}, {1, 600, 600, 1}, {1, 1200, 600, 0}}, 0, false},
      {"default not listed: 600 x 600", "[[300, 300], [1200, 1200], [600, 600]]",
       {{0, 600, 600, 1}, {1, 300, 300, 0}, {1, 1200, 1200, 0}}, 0, false},
      {"default not listed, no 600 x 600: the first", "[[1200, 1200], [300, 300]]",
       {{0, 1200, 1200, 0}, {1, 300, 300, 0}}, 0, true},
      {"200 x 200", R"([[200, 200], [600, 600]], "default": [600, 600])", {{0, 600, 600, 1}, {2, 200, 200, 0}}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Created before Populate, so that it is there to record what the build reports.
    testsupport::ReportRecorder reports;
    Populate(BuilderModel(c.resolutions));
    const ResolutionsValue value = Read<ResolutionsValue>(MSDeviceCapabilities::SLOT_RESOLUTIONS);
    EXPECT_EQ(value.header.b200DpiPresent, c.b200);
    ASSERT_EQ(value.records.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(value.records[i].dwKind, c.expected[i].kind);
      EXPECT_EQ(value.records[i].dwHorizontalDpi, c.expected[i].horizontal);
      EXPECT_EQ(value.records[i].dwVerticalDpi, c.expected[i].vertical);
      EXPECT_EQ(value.records[i].bOfferedByFeature8, c.expected[i].feature8);
    }
    int defaultAssertions = 0;
    for (const auto& record : reports.Assertions()) {
      // Find gives the position of the text, and a match at the very start is 0, hence the
      // comparison with >= 0.
      if (record.message.Find(u"Failed to get a default resolution") >= 0) ++defaultAssertions;
    }
    // Compares whether the report was made and not how often, so the number of builds in one
    // Populate does not matter.
    EXPECT_EQ(defaultAssertions > 0, c.fAsserts);
  }
}

// The format is a localized text used with two integers, so one that takes another number or kind
// of arguments would read arguments that are not there. Such a format is refused, and the fixed
// "600 x 1200" form is used.
TEST_F(CapabilityBuildersTest, ResolutionNamesUseTheLocalizedFormatOnlyWhenItTakesTwoIntegers) {
  struct Case {
    const char16_t* format;
    bool fTwoIntegers;
    const char16_t* name;
  };
  // In the third row %5d pads 600 to five places, %-4d leaves 1200 as it is, and %% takes no
  // argument. Among the refused ones, %*d takes an extra integer for its width, %n stores through
  // a pointer, and a lone % at the end is incomplete.
  const Case cases[] = {
      {u"%d x %d dpi", true, u"600 x 1200 dpi"},
      {u"%u by %u", true, u"600 by 1200"},
      {u"%5d|%-4d|%%", true, u"  600|1200|%"},
      {u"%d dpi", false, u"600 x 1200"},
      {u"%d x %d x %d", false, u"600 x 1200"},
      {u"%s x %d", false, u"600 x 1200"},
      {u"%d x %*d", false, u"600 x 1200"},
      {u"%d x %n", false, u"600 x 1200"},
      {u"%d x %d %", false, u"600 x 1200"},
      {u"", false, u"600 x 1200"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(IsTwoIntegerFormat(c.format), c.fTwoIntegers) << "row " << i;
    EXPECT_EQ(FormatResolutionName(c.format, 600, 1200), CQString(c.name)) << "row " << i;
  }
}

// --- Without feature services

TEST_F(CapabilityBuildersTest, WithoutFeatureServicesWhatTheyWouldGiveIsAbsent) {
  // No feature service runs here, so tray states are unknown: bin 11 (tray 4), which a full
  // Populate leaves out as not installed, must be present.
  IntegrateOnly();
  // Trays: all the data model's trays are taken (no tray list to consult).
  const BinCapsValue bins = Read<BinCapsValue>(MSDeviceCapabilities::SLOT_BINS);
  EXPECT_TRUE(std::any_of(bins.records.begin(), bins.records.end(),
                          [](const BinCapsRecord& record) { return record.wBinId == 11; }));
  // Read reports a missing record as a failure, so these three lists must exist and be empty,
  // whereas the media-ready record must not exist at all.
  EXPECT_TRUE(OptionValues(MSDeviceCapabilities::SLOT_STAPLING_OPTIONS).empty());
  EXPECT_TRUE(OptionValues(MSDeviceCapabilities::SLOT_HOLE_PUNCH_OPTIONS).empty());
  EXPECT_TRUE(OptionValues(MSDeviceCapabilities::SLOT_BIND_FOLD_OPTIONS).empty());
  EXPECT_EQ(m_object->GetRecord(MSDeviceCapabilities::SLOT_MEDIA_READY), nullptr);
  const DevCapsRecord caps = DevCaps();
  // Colour, memory and print-rate bits are missing, as their values come from the feature
  // services; collate, copies, duplex and extents are still set.
  EXPECT_EQ(caps.dwValidBits, DEVCAPS_COLLATE | DEVCAPS_COPIES | DEVCAPS_DUPLEX | DEVCAPS_EXTENTS);
  EXPECT_EQ(caps.dwDuplex, 1u) << "without the duplex unit's setting, the two-sided value decides";
  EXPECT_EQ(caps.dwPrinterMemory, 0u);
  const ByteBuffer* pStaple = m_object->GetRecord(MSDeviceCapabilities::SLOT_STAPLE);
  ASSERT_NE(pStaple, nullptr);
  EXPECT_EQ(ReadStaple(ValueBytes(*pStaple))->dwStaplingAvailable, 0u);
  // Media types are built; with no feature services the unspecified entry
  // is not added.
  EXPECT_EQ(Read<ValueNameListValue>(MSDeviceCapabilities::SLOT_MEDIA_TYPES).records.size(), 3u);
}

TEST_F(CapabilityBuildersTest, AMediaTypeFeatureTheDeviceLacksMakesTheRecordAbsent) {
  std::string mediaType(kDefaultMediaType);
  // Inserts the key before the first "kind", which is that of the feature itself, so the whole
  // media type feature counts as unsupported and not one of its values.
  mediaType.insert(mediaType.find("\"kind\""), "\"supported\": false, ");
  Populate(BuilderModel(kDefaultResolutions, mediaType));
  EXPECT_EQ(m_object->GetRecord(MSDeviceCapabilities::SLOT_MEDIA_TYPES), nullptr);
  // The absence is marked as a change as well, so the cached media types can be brought into line
  // with it.
  EXPECT_TRUE(m_object->GetChangedCaches() & MSDeviceCapabilities::CAPS_MEDIA_TYPES);
}

TEST_F(CapabilityBuildersTest, ARebuildOfUnchangedDataMarksNothingChanged) {
  Populate();
  // Forced, so that a suppression cannot hold the write back. The write must leave the changed
  // mask at 0, because the last check shows something only when it starts from there.
  m_object->SetForceCapabilityCacheWrites(true);
  m_object->WriteChangedCapabilityCaches();
  ASSERT_EQ(m_object->GetChangedCaches(), 0u);
  // The full mask asks for every capability to be updated, so a record rebuilt with different
  // bytes from the same data would show up in the changed mask.
  m_object->UpdateCapabilities(0xFFFFFFFF);
  EXPECT_EQ(m_object->GetChangedCaches(), 0u);
}

}  // namespace
