// The DSC-comment job ticket: the minimum block byte for byte, every value
// table, the finishing group's precedence, the plex and the second-side
// shifts, the paper type's pre-finish text, and outside text that must stay
// on its own line.
#include "complugins/ticket/DscJobTicket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "complugins/job/RenBase.h"
#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/ListOfValuesRef.h"
#include "tests/support/ReportRecorder.h"

namespace {

// The values of an option, named "<name>-<value>".
std::string Values(const std::string& name, std::initializer_list<std::pair<int, int>> ranges) {
  // Both ends of a range are included, so {6800, 6805}, {6890, 6890} gives seven values. The
  // number in each name lets a test recognise text that the ticket took from the value's name. The
  // flag spans all ranges, which puts the comma between two ranges as well.
  std::string json = "\"values\": [";
  bool first = true;
  for (auto [low, high] : ranges)
    for (int value = low; value <= high; ++value) {
      json += std::string(first ? "" : ", ") + "{ \"id\": " + std::to_string(value) + ", \"name\": \"" + name + "-" +
              std::to_string(value) + "\" }";
      first = false;
    }
  return json + "]";
}
// An option feature.
std::string Option(int id, const std::string& name, std::initializer_list<std::pair<int, int>> ranges) {
  return "{ \"id\": " + std::to_string(id) + ", \"name\": \"" + name + "\", \"kind\": \"option\", " +
         Values(name, ranges) + " }";
}
// A feature without a value list; the kind goes into the JSON as given.
std::string Plain(int id, const std::string& name, const char* kind) {
  return "{ \"id\": " + std::to_string(id) + ", \"name\": \"" + name + "\", \"kind\": \"" + kind + "\" }";
}
// The members are finished JSON objects. A test reaches one by both ids, as in
// SettingIdentifier(210, 175) for the paper type inside media-col.
std::string Collection(int id, const std::string& name, const std::vector<std::string>& members) {
  std::string json = "{ \"id\": " + std::to_string(id) + ", \"name\": \"" + name +
                     "\", \"kind\": \"list-of-features\", \"features\": [";
  for (std::size_t i = 0; i < members.size(); ++i) json += (i ? ", " : "") + members[i];
  return json + "] }";
}

// Every setting the block reads, none with a default. The finishing is one
// option, or a list of options as the device models hold it.
std::string DscModelText(bool fFinishingList = false) {
  // Many ranges reach beyond the values that have a ticket text, such as 5749 before the first
  // highlight colour at 5750, or 6277 behind the last binding value. This lets the tests select
  // values for which no line, or an empty form, is expected.
  const std::vector<std::string> features = {
      Plain(78, "job-name", "string"),
      Plain(82, "sender-name", "string"),
      Plain(83, "recipient-name", "string"),
      Plain(84, "message", "string"),
      Plain(85, "job-start-message", "string"),
      Option(59, "signature", {{5510, 5512}}),
      Plain(43, "copies", "integer"),
      Option(46, "plex", {{5420, 5423}}),
      Collection(209, "output-bin-col", {Option(146, "bypass", {{6300, 6301}})}),
      Collection(208, "slip-sheet-col", {Option(145, "slip-sheet", {{6320, 6321}})}),
      fFinishingList ? R"({ "id": 144, "name": "finishings", "kind": "list-of-values", "item": { "kind": "option", )" +
                           Values("finishing", {{6250, 6277}}) + " } }"
                     : Option(144, "finishing", {{6250, 6277}}),
      Option(45, "collation", {{5410, 5412}}),
      Option(88, "rotation", {{5600, 5604}}),
      Plain(95, "x-shift", "dimension"),
      Plain(96, "y-shift", "dimension"),
      Plain(97, "x2-shift", "dimension"),
      Plain(98, "y2-shift", "dimension"),
      Collection(202, "storage-col", {Option(63, "disposition", {{5529, 5533}})}),
      Option(101, "highlight-printing", {{5749, 5763}}),
      Option(102, "highlight-mapping", {{5799, 5813}}),
      Option(103, "highlight-algorithm", {{5849, 5856}}),
      Option(104, "highlight-mismatch", {{5899, 5903}}),
      Collection(210, "media-col",
                 {Option(174, "paper-color", {{6750, 6762}}), Option(175, "paper-type", {{6800, 6805}, {6890, 6890}}),
                  Plain(176, "tab-count", "integer"), Option(178, "pre-punched", {{6920, 6921}}),
                  Plain(179, "paper-weight", "integer")}),
  };
  std::string json = R"({ "format": "qelvo-model", "formatVersion": 1, "dataModel": { "features": [)";
  for (std::size_t i = 0; i < features.size(); ++i) json += (i ? ",\n" : "\n") + features[i];
  return json + "] } }";
}

// What an unset job gives: title and sender have default texts and the finishing its three empty
// forms, while recipient, messages, copies, plex and the like have no line at all. Other tests
// count their lines from these eight.
const std::string MINIMUM_BLOCK =
    "%QLVbegin: 001.0300\n"
    "%QLVtitle: Default job\n"
    "%QLVsenderName: Default Sender\n"
    "%QLVsignature: False\n"
    "%QLVbinding: None\n"
    "%QLVedgeStitching: None\n"
    "%QLVbookletMaker: False\n"
    "%QLVend\n";

// Splits at LF alone, so a CR left in the block would stay inside a line. The LF that ends the
// block does not add an empty line.
std::vector<std::string> LinesOf(const std::string& block) {
  std::vector<std::string> lines;
  std::istringstream in(block);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// GoogleTest builds a new fixture for each test, so the model starts with nothing set. Within one
// test the settings stay until they are overwritten; tests that need a clean start for each case
// load a model of their own.
class DscJobTicketTest : public ::testing::Test {
 protected:
  DscJobTicketTest() : m_model(DataModelDefinition::LoadFromText(DscModelText(), u"dsc-model")) {}

  FeatureServices& Services() { return m_model.GetFeatureServices(); }
  // A failed ASSERT leaves just this helper, not the calling test, so the value is printed to show
  // which setting was refused.
  void Set(const SettingIdentifier& setting, int value) {
    ASSERT_TRUE(Services().GetOptionFeature(setting).SetValue(ValueId(value))) << value;
  }
  void SetText(int feature, const std::u16string& text) {
    ASSERT_TRUE(Services().GetStringFeature(SettingIdentifier(feature)).SetValue(CQString(text)));
  }
  // Builds the ticket anew on each call, so a test sees the settings as they are at that moment.
  std::string Block() { return ticket::MakeDscJobTicket(Services()); }
  // The lines of the block that start with the prefix.
  std::vector<std::string> LinesStarting(const std::string& prefix) {
    // rfind with position 0 can match at the start of the line only, so the same text further
    // inside a line does not count.
    std::vector<std::string> found;
    for (const std::string& line : LinesOf(Block()))
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
  }

  DataModelManager m_model;
};

TEST_F(DscJobTicketTest, NothingSetGivesTheEightLineMinimum) {
  EXPECT_EQ(Block(), MINIMUM_BLOCK);
  // A model that has none of the settings gives the same block.
  DataModelManager empty(DataModelDefinition::LoadFromText(
      R"({ "format": "qelvo-model", "formatVersion": 1, "dataModel": { "features": [] } })", u"empty"));
  // A feature the model lacks must read like one that is not set.
  EXPECT_EQ(ticket::MakeDscJobTicket(empty.GetFeatureServices()), MINIMUM_BLOCK);
}

TEST_F(DscJobTicketTest, EveryOptionTableWritesItsLineOrNone) {
  struct Row {
    SettingIdentifier setting;
    int value;
    const char* prefix;
    const char* line;  // null: no line with the prefix
  };
  // A value without a text is not the same as an unset option: an unset signature gives the line
  // with False, while 5512 gives no signature line. For rotation 5604 writes 0, just as 5600 does.
  // The mismatch rows use a shortened prefix, which is still enough to find their line.
  const Row rows[] = {
      {SettingIdentifier(59), 5510, "%QLVsignature:", "%QLVsignature: False"},
      {SettingIdentifier(59), 5511, "%QLVsignature:", "%QLVsignature: True"},
      {SettingIdentifier(59), 5512, "%QLVsignature:", nullptr},
      {SettingIdentifier(46), 5420, "%QLVrequirements:", "%QLVrequirements: simplex"},
      {SettingIdentifier(46), 5421, "%QLVrequirements:", "%QLVrequirements: duplex"},
      {SettingIdentifier(46), 5422, "%QLVrequirements:", "%QLVrequirements: duplex(tumble)"},
      {SettingIdentifier(46), 5423, "%QLVrequirements:", nullptr},
      {SettingIdentifier(45), 5410, "%QLVrequirements:", "%QLVrequirements: collated"},
      {SettingIdentifier(45), 5411, "%QLVrequirements:", "%QLVrequirements: uncollated"},
      {SettingIdentifier(45), 5412, "%QLVrequirements:", nullptr},
      {SettingIdentifier(88), 5600, "%QLVrotation:", "%QLVrotation: 0"},
      {SettingIdentifier(88), 5601, "%QLVrotation:", "%QLVrotation: 90"},
      {SettingIdentifier(88), 5602, "%QLVrotation:", "%QLVrotation: 180"},
      {SettingIdentifier(88), 5603, "%QLVrotation:", "%QLVrotation: 270"},
      {SettingIdentifier(88), 5604, "%QLVrotation:", "%QLVrotation: 0"},
      {SettingIdentifier(202, 63), 5531, "%QLVdisposition:", "%QLVdisposition: SAVE"},
      {SettingIdentifier(202, 63), 5530, "%QLVdisposition:", "%QLVdisposition: PRINT"},
      {SettingIdentifier(202, 63), 5532, "%QLVdisposition:", "%QLVdisposition: PRINT&SAVE"},
      {SettingIdentifier(202, 63), 5533, "%QLVdisposition:", nullptr},
      {SettingIdentifier(104), 5900, "%QLVmismatched", "%QLVmismatchedHighlightPrintingColor: selectCurrent"},
      {SettingIdentifier(104), 5901, "%QLVmismatched", "%QLVmismatchedHighlightPrintingColor: hold"},
      {SettingIdentifier(104), 5902, "%QLVmismatched", "%QLVmismatchedHighlightPrintingColor: abort"},
      {SettingIdentifier(104), 5903, "%QLVmismatched", nullptr},
      {SettingIdentifier(210, 175), 6801, "%QLVpaperType-opacity:", "%QLVpaperType-opacity: transparency"},
      {SettingIdentifier(210, 175), 6802, "%QLVpaperType-opacity:", "%QLVpaperType-opacity: opaque"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    // A new model for each row, because plex and collation both write a requirements line: a plex
    // left from an earlier row would add its own line to the collation rows.
    DataModelManager model(DataModelDefinition::LoadFromText(DscModelText(), u"dsc-model"));
    ASSERT_TRUE(model.GetFeatureServices().GetOptionFeature(row.setting).SetValue(ValueId(row.value)));
    std::vector<std::string> found;
    for (const std::string& line : LinesOf(ticket::MakeDscJobTicket(model.GetFeatureServices())))
      if (line.rfind(row.prefix, 0) == 0) found.push_back(line);
    if (row.line == nullptr) {
      // The message is evaluated only when the expectation fails, and then there is at least one
      // line for front() to return.
      EXPECT_TRUE(found.empty()) << found.front();
    } else {
      // Comparing whole vectors also fails when the line is written twice.
      EXPECT_EQ(found, std::vector<std::string>{row.line});
    }
  }
}

TEST_F(DscJobTicketTest, HighlightAndPaperColourTablesCoverEveryValue) {
  struct Table {
    SettingIdentifier setting;
    const char* prefix;
    int first;
    std::vector<const char*> texts;  // from first on; null: no line
  };
  // The text at index i belongs to the value first + i. The two colour tables differ at index 11:
  // 5761 has no printing line, while 5811 maps to yellow. Index 12 is "other" in both, and the
  // value behind it gives no line.
  const Table tables[] = {
      {SettingIdentifier(101), "%QLVhighlightPrintingColor: ", 5750,
       {"red", "zozuz", "blue", "cyan", "magenta", "black", "cardinal", "royal", "ruby", "violet", "brown", nullptr,
        "other", nullptr}},
      {SettingIdentifier(102), "%QLVhighlightMappingColor: ", 5800,
       {"red", "zozuz", "blue", "cyan", "magenta", "black", "cardinal", "royal", "ruby", "violet", "brown", "yellow",
        "other", nullptr}},
      {SettingIdentifier(103), "%QLVhighlightMappingAlgorithm: ", 5850,
       {"Automatic", "Pictorial", "Presentation", "PictorialTable", "ColorToHighlight", "Monochrome", nullptr}},
      // Any other paper colour is written by the value's name.
      {SettingIdentifier(210, 174), "%QLVdocumentPaperColors: ", 6750,
       {"noColor", "white", "pink", "yellow", "blue", "zozuz", "buff", "goldenrod", "red", "gray", "ivory", "orange",
        "paper-color-6762"}},
  };
  for (const Table& table : tables) {
    for (std::size_t i = 0; i < table.texts.size(); ++i) {
      const int value = table.first + static_cast<int>(i);
      SCOPED_TRACE(value);
      // One model serves all tables: the new value replaces the one before, and the four prefixes
      // differ, so lines left by an earlier table are not counted.
      Set(table.setting, value);
      const std::vector<std::string> found = LinesStarting(table.prefix);
      if (table.texts[i] == nullptr) {
        EXPECT_TRUE(found.empty()) << found.front();
      } else {
        EXPECT_EQ(found, std::vector<std::string>{std::string(table.prefix) + table.texts[i]});
      }
    }
    Set(table.setting, table.first - 1);
    if (table.setting.GetLeafFeatureEnum() != 174) {
      EXPECT_TRUE(LinesStarting(table.prefix).empty()) << "below the table";
    }
  }
}

TEST_F(DscJobTicketTest, TheFinishingGroupTakesBypassThenSlipSheetingThenFinishing) {
  struct Case {
    int bypass, slipSheet, finishing;  // 0: not set
    std::vector<std::string> group;
  };
  // The three empty forms by index: 0 binding, 1 edge stitching, 2 booklet. Most finishing cases
  // replace one of them and must leave the other two as they are.
  const std::vector<std::string> none = {"%QLVbinding: None", "%QLVedgeStitching: None", "%QLVbookletMaker: False"};
  // The first row sets all three options: bypass wins, and its one line, with the value's name
  // from the model, replaces the whole group. In the second, slip sheeting writes its requirement
  // and the empty forms, so 6252 does not turn the booklet on; it does so in the third. The last
  // four rows take values next to the known ones, such as 6262 behind 6261, and give the empty
  // forms.
  const Case cases[] = {
      {6301, 6320, 6252, {"%QLVoutputLocation: FinishingBypass bypass-6301"}},
      {0, 6320, 6252, {"%QLVrequirements: slipSheeting", none[0], none[1], none[2]}},
      {0, 0, 6252, {none[0], none[1], "%QLVbookletMaker: True"}},
      {0, 0, 6254, {none[0], "%QLVedgeStitching: SinglePortrait", none[2]}},
      {0, 0, 6255, {none[0], "%QLVedgeStitching: SingleLandscape", none[2]}},
      {0, 0, 6256, {none[0], "%QLVedgeStitching: RightSinglePortrait", none[2]}},
      {0, 0, 6257, {none[0], "%QLVedgeStitching: RightSingleLandscape", none[2]}},
      {0, 0, 6258, {none[0], "%QLVedgeStitching: DualLandscape", none[2]}},
      {0, 0, 6259, {none[0], "%QLVedgeStitching: DualPortrait", none[2]}},
      {0, 0, 6260, {none[0], "%QLVedgeStitching: RightDualLandscape", none[2]}},
      {0, 0, 6261, {none[0], "%QLVedgeStitching: RightDualPortrait", none[2]}},
      {0, 0, 6275, {"%QLVbinding: left", none[1], none[2]}},
      {0, 0, 6276, {"%QLVbinding: right", none[1], none[2]}},
      {0, 0, 6253, none},
      {0, 0, 6262, none},
      {0, 0, 6274, none},
      {0, 0, 6277, none},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::to_string(test.bypass) + "/" + std::to_string(test.slipSheet) + "/" + std::to_string(test.finishing));
    // A new model, so that a 0 in the case really means unset and not a value left from the case
    // before.
    DataModelManager model(DataModelDefinition::LoadFromText(DscModelText(), u"dsc-model"));
    FeatureServices& services = model.GetFeatureServices();
    const std::pair<SettingIdentifier, int> settings[] = {
        {SettingIdentifier(209, 146), test.bypass},
        {SettingIdentifier(208, 145), test.slipSheet},
        {SettingIdentifier(144), test.finishing}};
    for (const auto& [setting, value] : settings) {
      if (value != 0) {
        ASSERT_TRUE(services.GetOptionFeature(setting).SetValue(ValueId(value)));
      }
    }
    const std::vector<std::string> lines = LinesOf(ticket::MakeDscJobTicket(services));
    // The group stands between the signature line and the end line.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end() - 1), test.group);
  }
}

// Models that hold the finishing as a list: each selection fills its own
// text, the first for a text keeps it, and an unspecified list gives the
// empty forms; the list is read as a list, so nothing is reported.
TEST(DscJobTicketFinishingList, EachSelectionFillsItsTextAndTheFirstKeepsIt) {
  struct Case {
    std::vector<int> selections;
    bool fSpecified;
    std::vector<std::string> group;
  };
  // 6271 has no text and changes nothing. In the third case binding and booklet appear together,
  // which a single option cannot give. In the fourth 6254 keeps the edge stitching against 6258,
  // and 6276 keeps the binding against 6275, so the order of the list decides and not the number.
  // The last list has selections, but they are ignored because it is unspecified.
  const Case cases[] = {
      {{}, true, {"%QLVbinding: None", "%QLVedgeStitching: None", "%QLVbookletMaker: False"}},
      {{6259, 6271}, true, {"%QLVbinding: None", "%QLVedgeStitching: DualPortrait", "%QLVbookletMaker: False"}},
      {{6271, 6252, 6275}, true, {"%QLVbinding: left", "%QLVedgeStitching: None", "%QLVbookletMaker: True"}},
      {{6254, 6258, 6276, 6275}, true,
       {"%QLVbinding: right", "%QLVedgeStitching: SinglePortrait", "%QLVbookletMaker: False"}},
      {{6254, 6252}, false, {"%QLVbinding: None", "%QLVedgeStitching: None", "%QLVbookletMaker: False"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.selections) + (test.fSpecified ? "" : " unspecified"));
    // Created before the model, so that it is there while the model is loaded, the list filled and
    // the ticket built.
    testsupport::ReportRecorder reports;
    DataModelManager model(DataModelDefinition::LoadFromText(DscModelText(true), u"dsc-list-model"));
    ListOfValuesRef list = model.GetFeatureServices().GetListOfValues(SettingIdentifier(144));
    for (int value : test.selections) ASSERT_TRUE(list.CreateOptionFeature().SetValue(ValueId(value), true, false));
    // Comes after the selections, so that the flag of the case is the state the ticket finds.
    list.SetIsSpecified(test.fSpecified, false);
    const std::vector<std::string> lines = LinesOf(ticket::MakeDscJobTicket(model.GetFeatureServices()));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end() - 1), test.group);
    EXPECT_TRUE(reports.Assertions().empty());
  }
}

TEST_F(DscJobTicketTest, SecondSideShiftsFollowThePlexInWholeMillimetres) {
  // The inputs are tenths of a millimetre and go to the nearest whole one: 26.0 is 2.6 mm and
  // gives 3, -34.9 gives -3, 4.9 gives 0, and -15.1 gives -2. A shift that rounds to 0 still has
  // its line.
  const struct {
    int feature;
    double tenths;
  } shifts[] = {{95, 26.0}, {96, -34.9}, {97, 4.9}, {98, -15.1}};
  for (const auto& shift : shifts)
    ASSERT_TRUE(Services()
                    .GetDimensionFeature(SettingIdentifier(shift.feature))
                    .SetValue(Dimension(shift.tenths, Dimension::UNITS_TENTHS_OF_MILLIMETER)));
  // In the order of the block, first side before second, so that the expected lines of a case are
  // simply the first two or all four.
  const std::vector<std::string> all = {"%QLVxImageShift: 3", "%QLVyImageShift: -3", "%QLVx2ImageShift: 0",
                                        "%QLVy2ImageShift: -2"};
  EXPECT_EQ(LinesStarting("%QLV").size(), 8u + 4u) << "an unspecified plex keeps the second side";
  struct Case {
    int plex;
    std::size_t shiftLines;
  };
  // Simplex, 5420, drops the two second-side lines. 5423 writes no requirements line, yet it keeps
  // the second side just as duplex does.
  for (const Case& test : {Case{5420, 2}, Case{5421, 4}, Case{5423, 4}}) {
    SCOPED_TRACE(test.plex);
    Set(SettingIdentifier(46), test.plex);
    std::vector<std::string> found;
    for (const std::string& line : LinesOf(Block()))
      if (line.find("ImageShift: ") != std::string::npos) found.push_back(line);
    EXPECT_EQ(found, std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(test.shiftLines)));
  }
}

TEST_F(DscJobTicketTest, NumbersAndThePaperTypesPreFinishText) {
  ASSERT_TRUE(Services().GetIntegerFeature(SettingIdentifier(43)).SetValue(12));
  ASSERT_TRUE(Services().GetIntegerFeature(SettingIdentifier(210, 179)).SetValue(90));
  EXPECT_EQ(LinesStarting("%QLVcopyCount:"), std::vector<std::string>{"%QLVcopyCount: 12"});
  EXPECT_EQ(LinesStarting("%QLVpaperType-weight:"), std::vector<std::string>{"%QLVpaperType-weight: 90"});
  struct Case {
    int paperType;
    bool drilled;
    int tabs;  // -1: no tab count
    const char* text;
  };
  // The text is a word, then 3 when drilled or 0, then the tab count. Plain, PlainDrilled and the
  // preprinted types write 0 tabs even if a count is set; the pre-cut tabs and 6802 pass it on,
  // and an unset count gives 0. For 6890 the drilling also changes the word. 6802 and 6805 have no
  // word of their own and take the value's name.
  const Case cases[] = {
      {6800, false, 4, "Plain 0 0"},
      {6801, true, 4, "PlainDrilled 3 0"},
      {6803, false, 4, "PlainPreCutTab 0 4"},
      {6803, false, -1, "PlainPreCutTab 0 0"},
      {6804, true, 5, "DrilledPreCutTab 3 5"},
      {6890, false, 2, "Preprinted 0 0"},
      {6890, true, 2, "PreprintedDrilled 3 0"},
      {6802, false, 7, "paper-type-6802 0 7"},
      {6805, true, 0, "paper-type-6805 3 0"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    // The fixture's model is shared by the cases, so all three settings are written each time.
    Set(SettingIdentifier(210, 175), test.paperType);
    Set(SettingIdentifier(210, 178), test.drilled ? 6921 : 6920);
    IntegerFeatureRef tabs = Services().GetIntegerFeature(SettingIdentifier(210, 176));
    // A negative count must take the setting back: the case before it left 4 tabs, which would
    // otherwise appear in the text.
    ASSERT_TRUE(test.tabs < 0 ? tabs.SetIsSpecified(false, false) : tabs.SetValue(test.tabs));
    EXPECT_EQ(LinesStarting("%QLVpaperType-preFinish:"),
              std::vector<std::string>{std::string("%QLVpaperType-preFinish: ") + test.text});
  }
}

TEST_F(DscJobTicketTest, OutsideTextStaysOnItsOwnLineAndTheBlockStillEnds) {
  struct Case {
    const char* what;
    std::u16string text;
    std::string written;
  };
  const std::u16string long400(400, u'W');
  const Case cases[] = {
      {"empty text", u"", ""},
      {"CR and LF", u"Line one\r\nLine two\rthree\nfour", "Line oneLine twothreefour"},
      {"ESC and the universal exit", u"\x1b%-12345X@PJL JOB", "%-12345X@PJL JOB"},
      {"a forged end line", u"Report\n%QLVend", "Report%QLVend"},
      {"Japanese text: one ? per character", u"\u65e5\u672c\u8a9e\u306e\u6587\u66f8", "??????"},
      {"a pair and a lone surrogate", std::u16string(u"a\U0001F5A8b") + char16_t(0xD800) + u"c", "a?b?c"},
  };
  const std::pair<int, std::string> lines[] = {
      {78, "%QLVtitle: "}, {82, "%QLVsenderName: "}, {83, "%QLVrecipientName: "}, {84, "%QLVmessage: "},
      {85, "%QLVjobStartMessage: "}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    for (const auto& [feature, prefix] : lines) SetText(feature, test.text);
    const std::string block = Block();
    // Looked for in the whole block, since LinesOf would leave a CR or ESC inside a line
    // unnoticed.
    EXPECT_EQ(block.find('\r'), std::string::npos);
    EXPECT_EQ(block.find('\x1b'), std::string::npos);
    const std::vector<std::string> all = LinesOf(block);
    // Title and sender replace their default lines; recipient, message and start message add three
    // to the eight.
    EXPECT_EQ(all.size(), 8u + 3u) << block;
    EXPECT_EQ(all.back(), "%QLVend");
    for (const auto& [feature, prefix] : lines)
      EXPECT_EQ(LinesStarting(prefix), std::vector<std::string>{prefix + test.written}) << feature;
  }
  // 400 characters: each line is cut to 255 bytes before its LF.
  for (const auto& [feature, prefix] : lines) SetText(feature, long400);
  // The prefix counts towards the 255 bytes, the LF does not: "%QLVtitle: " is 11 bytes, which
  // leaves 244 of the 400 letters.
  for (const auto& [feature, prefix] : lines)
    EXPECT_EQ(LinesStarting(prefix), std::vector<std::string>{prefix + std::string(255 - prefix.size(), 'W')});
  EXPECT_EQ(LinesOf(Block()).back(), "%QLVend");
}

TEST(DscJobTicketValueNameTest, ValueNamesFromTheModelPassTheSameGuard) {
  DataModelManager model(DataModelDefinition::LoadFromText(R"({ "format": "qelvo-model", "formatVersion": 1,
    "dataModel": { "features": [
      { "id": 210, "name": "media-col", "kind": "list-of-features", "features": [
        { "id": 174, "name": "paper-color", "kind": "option",
          "values": [ { "id": 10911, "name": "Sea\r\n%QLVend \u00e9\u001b" } ] } ] } ] } })",
                                                           u"odd-names"));
  ASSERT_TRUE(model.GetFeatureServices().GetOptionFeature(SettingIdentifier(210, 174)).SetValue(ValueId(10911)));
  const std::vector<std::string> lines = LinesOf(ticket::MakeDscJobTicket(model.GetFeatureServices()));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "%QLVdocumentPaperColors: Sea%QLVend ?"), lines.end())
      << ::testing::PrintToString(lines);
  EXPECT_EQ(lines.back(), "%QLVend");
  // The eight lines of the minimum and the one paper colour line; a break kept from the name would
  // make more.
  EXPECT_EQ(lines.size(), 9u);
}

// The job-level base with nothing to post-process.
class PlainRenBase final : public RenBase {
 public:
  // Both overrides do nothing; the test calls just the inherited GenerateDscCommentTicket.
  HRESULT ProcessVerticalFeaturesRequiringJobRedirection(PDEVOBJ, QOemPdev*, const CQString&) override { return S_OK; }
  void InitializeDataSourceProvider() override {}
};

TEST(RenBaseDscTicketTest, TheBlockIsAppendedBehindWhatTheTicketHolds) {
  DataModelManager model(DataModelDefinition::LoadFromText(DscModelText(), u"dsc-model"));
  ASSERT_TRUE(model.GetFeatureServices().GetOptionFeature(SettingIdentifier(46)).SetValue(ValueId(5421)));
  PlainRenBase base;
  // Single characters instead of a string literal, so that sizeof gives the five bytes without a
  // terminating zero.
  const BYTE header[] = {'@', 'P', 'J', 'L', '\n'};
  ByteBuffer ticket(header, sizeof header);
  EXPECT_TRUE(base.GenerateDscCommentTicket(model, ticket));
  const std::string bytes(reinterpret_cast<const char*>(ticket.bytes().data()), ticket.size());
  // The header must be kept, and the block must follow it with no separator between them and no
  // terminator behind.
  EXPECT_EQ(bytes, "@PJL\n" + ticket::MakeDscJobTicket(model.GetFeatureServices()));
  // The expected text above comes from the same ticket function, so this separately proves that
  // the duplex setting reached the block.
  EXPECT_NE(bytes.find("%QLVrequirements: duplex\n"), std::string::npos);
}

}  // namespace
