/*
 * Builds a block of comment lines from the job's current settings, read through FeatureServices.
 * MakeDscJobTicket creates a Block for one call, and Make appends the lines to m_out in a fixed
 * order. The lines between the first and the last go through Line, which limits their length and
 * ends them. Option values become words through the constant tables and Find, while text settings
 * and value names pass through AsciiText. A setting without a value either drops its line or gives
 * a default, depending on the setting.
 */
#include "complugins/ticket/DscJobTicket.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "complugins/streamtext/StreamTextGuards.h"
#include "outside/Brannel/CodePageConversion.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/Number.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/ListOfValuesRef.h"

namespace ticket {

namespace {

// An option value and the text its line carries.
struct ValueText {
  int value;
  const char* text;
};

// A setting's line: the keyword prefix (colon and blank included).
constexpr const char* BEGIN_LINE = "%QLVbegin: 001.0300\n";
// Carries its own LF, as BEGIN_LINE does, because both are put into the block directly and not
// through Line.
constexpr const char* END_LINE = "%QLVend\n";
// The code page of the block's text.
constexpr UINT CODE_PAGE_US_ASCII = 20127;

constexpr ValueText PLEX_WORDS[] = {{5420, "simplex"}, {5421, "duplex"}, {5422, "duplex(tumble)"}};

constexpr ValueText EDGE_STITCHING[] = {
    {6254, "SinglePortrait"}, {6255, "SingleLandscape"},   {6256, "RightSinglePortrait"},
    {6257, "RightSingleLandscape"}, {6258, "DualLandscape"}, {6259, "DualPortrait"},
    {6260, "RightDualLandscape"}, {6261, "RightDualPortrait"}};
constexpr ValueText BINDING[] = {{6275, "left"}, {6276, "right"}};
constexpr int FEAT_FINISHINGS = 144;
// Stands outside the tables because Finishing writes it as a True or False line, not as a word
// looked up by value.
constexpr int FINISHING_BOOKLET = 6252;

constexpr ValueText COLLATION[] = {{5410, "collated"}, {5411, "uncollated"}};
constexpr ValueText ROTATION[] = {{5600, "0"}, {5601, "90"}, {5602, "180"}, {5603, "270"}};
constexpr ValueText DISPOSITION[] = {{5531, "SAVE"}, {5530, "PRINT"}, {5532, "PRINT&SAVE"}};

constexpr ValueText HIGHLIGHT_PRINTING_COLOURS[] = {
    {5750, "red"},      {5751, "zozuz"},  {5752, "blue"},  {5753, "cyan"},   {5754, "magenta"},
    {5755, "black"},    {5756, "cardinal"}, {5757, "royal"}, {5758, "ruby"}, {5759, "violet"},
    {5760, "brown"},    {5762, "other"}};  // 5761 writes no line
constexpr ValueText HIGHLIGHT_MAPPING_COLOURS[] = {
    {5800, "red"},   {5801, "zozuz"},    {5802, "blue"},  {5803, "cyan"}, {5804, "magenta"},
    {5805, "black"}, {5806, "cardinal"}, {5807, "royal"}, {5808, "ruby"}, {5809, "violet"},
    {5810, "brown"}, {5811, "yellow"},   {5812, "other"}};
constexpr ValueText HIGHLIGHT_ALGORITHMS[] = {{5850, "Automatic"},      {5851, "Pictorial"},
                                              {5852, "Presentation"},   {5853, "PictorialTable"},
                                              {5854, "ColorToHighlight"}, {5855, "Monochrome"}};
constexpr ValueText MISMATCHED_HIGHLIGHT[] = {{5900, "selectCurrent"}, {5901, "hold"}, {5902, "abort"}};

constexpr ValueText PAPER_COLOURS[] = {{6750, "noColor"}, {6751, "white"},     {6752, "pink"}, {6753, "yellow"},
                                       {6754, "blue"},    {6755, "zozuz"},     {6756, "buff"}, {6757, "goldenrod"},
                                       {6758, "red"},     {6759, "gray"},      {6760, "ivory"}, {6761, "orange"}};

constexpr int PAPER_TRANSPARENCY = 6801;
constexpr int PAPER_DRILLED = 6921;

// Compares the rows in order and returns the text of the first match, or nullptr when there is
// none. Callers depend on that null: some then write no line, others put in a substitute text.
template <std::size_t N>
const char* Find(const ValueText (&table)[N], int value) {
  for (const ValueText& row : table)
    if (row.value == value) return row.text;
  return nullptr;
}

// Outside text as the block carries it: the comment guard's control
// characters removed, then one "?" for each character outside ASCII (a
// surrogate pair, or a lone surrogate, is one character).
std::string AsciiText(const CQString& text) {
  return brannel::WideToMultiByte(streamtext::DscCommentText(text).View(), CODE_PAGE_US_ASCII);
}

// Keeps only a reference to the services, which must outlive the block, and collects the text in
// m_out.
class Block {
 public:
  explicit Block(const FeatureServices& services) : m_services(services) {}

  std::string Make() {
    m_out = BEGIN_LINE;
    Line("%QLVtitle: ", StringOr(78, "Default job"));
    Line("%QLVsenderName: ", StringOr(82, "Default Sender"));
    // These three have no default: a setting without a value writes no line, unlike title and
    // sender above.
    for (auto [feature, prefix] : {std::pair{83, "%QLVrecipientName: "}, std::pair{84, "%QLVmessage: "},
                                   std::pair{85, "%QLVjobStartMessage: "}})
      if (const auto text = String(feature)) Line(prefix, *text);
    const int signature = Option(SettingIdentifier(59));
    // An unspecified signature is written as False, the same as 5510. A value other than these and
    // 5511 writes no line.
    if (signature == VAL_UNSPECIFIED || signature == 5510) Line("%QLVsignature: ", "False");
    if (signature == 5511) Line("%QLVsignature: ", "True");
    int copies = 0;
    if (m_services.GetIntegerFeature(SettingIdentifier(43)).GetValue(copies, QUIET_IF_UNSUPPORTED))
      Line("%QLVcopyCount: ", std::to_string(copies));
    // Kept in a variable because the image shifts further down depend on it too. The requirements
    // keyword can occur three times in one block, for plex, slip sheeting and collation, each line
    // with one word.
    const int plex = Option(SettingIdentifier(46));
    if (const char* word = Find(PLEX_WORDS, plex)) Line("%QLVrequirements: ", word);
    Finishing();
    if (const char* word = Find(COLLATION, Option(SettingIdentifier(45)))) Line("%QLVrequirements: ", word);
    const int rotation = Option(SettingIdentifier(88));
    if (rotation != VAL_UNSPECIFIED) {
      // A rotation that is specified gets a line even when the table lacks it: 5602 gives "180",
      // an unknown value gives "0". Only an unspecified one is left out.
      const char* degrees = Find(ROTATION, rotation);
      Line("%QLVrotation: ", degrees != nullptr ? degrees : "0");
    }
    Shift("%QLVxImageShift: ", 95);
    Shift("%QLVyImageShift: ", 96);
    // Only an explicit 5420 (simplex) leaves out the second pair of shifts. With plex unspecified
    // they are still written if they have values.
    if (plex != 5420) {
      Shift("%QLVx2ImageShift: ", 97);
      Shift("%QLVy2ImageShift: ", 98);
    }
    if (const char* word = Find(DISPOSITION, Option(SettingIdentifier(202, 63)))) Line("%QLVdisposition: ", word);
    Table("%QLVhighlightPrintingColor: ", HIGHLIGHT_PRINTING_COLOURS, SettingIdentifier(101));
    Table("%QLVhighlightMappingColor: ", HIGHLIGHT_MAPPING_COLOURS, SettingIdentifier(102));
    Table("%QLVhighlightMappingAlgorithm: ", HIGHLIGHT_ALGORITHMS, SettingIdentifier(103));
    Table("%QLVmismatchedHighlightPrintingColor: ", MISMATCHED_HIGHLIGHT, SettingIdentifier(104));
    const int paperColour = Option(SettingIdentifier(210, 174));
    if (paperColour != VAL_UNSPECIFIED) {
      // A colour missing from the table is not dropped: its line carries the data model's name for
      // the value instead.
      const char* colour = Find(PAPER_COLOURS, paperColour);
      Line("%QLVdocumentPaperColors: ", colour != nullptr ? std::string(colour) : ValueName(paperColour));
    }
    PaperType();
    int weight = 0;
    if (m_services.GetIntegerFeature(SettingIdentifier(210, 179)).GetValue(weight, QUIET_IF_UNSUPPORTED))
      Line("%QLVpaperType-weight: ", std::to_string(weight));
    m_out += END_LINE;
    // m_out is a member, so a plain return would copy it. The move hands the text over and leaves
    // m_out without a defined content, so nothing may read it afterwards.
    return std::move(m_out);
  }

 private:
  // One line: the prefix and the value, cut to the longest line, and LF.
  void Line(std::string_view prefix, std::string_view value) {
    std::string line(prefix);
    line += value;
    // The limit covers prefix and value together, without the LF. "%QLVtitle: " takes 11 bytes, so
    // a title of 300 characters makes 311 bytes and is cut to its first 244. The text is ASCII, so
    // a cut at any byte leaves whole characters.
    if (line.size() > MAX_DSC_LINE_BYTES) line.resize(MAX_DSC_LINE_BYTES);
    m_out += line;
    m_out += '\n';
  }

  std::optional<std::string> String(int feature) const {
    CQString text;
    if (!m_services.GetStringFeature(SettingIdentifier(feature)).GetValue(text, QUIET_IF_UNSUPPORTED))
      return std::nullopt;
    return AsciiText(text);
  }
  // The fallback replaces a missing value, not an empty one: a title that is set but empty, or
  // that held only control characters, gives a line with nothing after the prefix.
  std::string StringOr(int feature, const char* fallback) const { return String(feature).value_or(fallback); }

  // The option's value; 5001 when it has none.
  int Option(const SettingIdentifier& setting) const {
    return m_services.GetOptionFeature(setting).GetValue().GetValueEnum();
  }
  static std::string ValueName(int value) { return AsciiText(ValueId(value).GetValueName()); }

  // Writes a line only when the table holds the option's value; otherwise the setting leaves
  // nothing in the block. N is deduced from the table, so rows can be added without changing a
  // count.
  template <std::size_t N>
  void Table(const char* prefix, const ValueText (&table)[N], const SettingIdentifier& setting) {
    if (const char* text = Find(table, Option(setting))) Line(prefix, text);
  }

  // An image shift in whole millimetres.
  void Shift(const char* prefix, int feature) {
    Dimension shift;
    // A shift without a value writes no line, so the shifts are present or absent independently of
    // each other.
    if (!m_services.GetDimensionFeature(SettingIdentifier(feature)).GetValue(shift, QUIET_IF_UNSUPPORTED)) return;
    Line(prefix, std::to_string(shift.GetValue(Dimension::UNITS_MILLIMETERS).GetLongValue(0.499999)));
  }

  // Finishing bypass alone; or slip sheeting, or the finishing value, and
  // then binding, edge stitching and booklet.
  void Finishing() {
    const int bypass = Option(SettingIdentifier(209, 146));
    // A specified bypass replaces the whole group: the binding, edge stitching and booklet lines
    // are not written either.
    if (bypass != VAL_UNSPECIFIED) {
      Line("%QLVoutputLocation: FinishingBypass ", ValueName(bypass));
      return;
    }
    std::string binding, edgeStitching, booklet;
    // With slip sheeting specified the finishing selections are not read at all, so the three
    // lines at the end come out as None, None and False.
    if (Option(SettingIdentifier(208, 145)) != VAL_UNSPECIFIED) {
      Line("%QLVrequirements: ", "slipSheeting");
    } else {
      // Each selection fills its own text; the first one for a text keeps
      // it. With none, the three lines still follow in their empty forms.
      for (const int finishing : FinishingSelections()) {
        // Selections 6254, 6276, 6252 and 6275 give edge stitching SinglePortrait, binding right
        // and booklet True; 6275 (left) comes too late, as binding is already filled. A value that
        // matches none of the three branches is passed over.
        if (finishing == FINISHING_BOOKLET) {
          if (booklet.empty()) booklet = "True";
        } else if (const char* stitching = Find(EDGE_STITCHING, finishing)) {
          if (edgeStitching.empty()) edgeStitching = stitching;
        } else if (const char* side = Find(BINDING, finishing)) {
          if (binding.empty()) binding = side;
        }
      }
    }
    // An empty text means that no selection filled it. The conditional makes a temporary string,
    // which lives until Line has copied it.
    Line("%QLVbinding: ", binding.empty() ? "None" : binding);
    Line("%QLVedgeStitching: ", edgeStitching.empty() ? "None" : edgeStitching);
    Line("%QLVbookletMaker: ", booklet.empty() ? "False" : booklet);
  }

  // The finishing selections: the items of the list of values when the
  // model holds finishing as a list (a staple and a punch together), or the
  // one option of a model that holds a single finishing value.
  std::vector<int> FinishingSelections() const {
    const SettingIdentifier setting(FEAT_FINISHINGS);
    std::vector<int> values;
    // The kind decides which accessor is used, and both ways end in a plain vector, so Finishing
    // need not know how the model stores the setting.
    if (m_services.GetFeature(setting).GetKind() == FEATURE_KIND_LIST_OF_VALUES) {
      const ListOfValuesRef list = m_services.GetListOfValues(setting);
      // An unspecified list gives an empty vector, which Finishing turns into the empty forms of
      // its lines.
      if (!list.IsSpecified()) return values;
      for (unsigned int i = 0; i < list.GetNumItems(); ++i)
        values.push_back(list.GetOptionFeature(i).GetValue().GetValueEnum());
    } else {
      // The option is added without a check for unspecified; Finishing ignores a value it does not
      // find in its tables.
      values.push_back(Option(setting));
    }
    return values;
  }

  void PaperType() {
    const int paperType = Option(SettingIdentifier(210, 175));
    if (paperType == VAL_UNSPECIFIED) return;
    // Transparency is the one type reported as such; any other specified paper type counts as
    // opaque.
    Line("%QLVpaperType-opacity: ", paperType == PAPER_TRANSPARENCY ? "transparency" : "opaque");
    const bool drilled = Option(SettingIdentifier(210, 178)) == PAPER_DRILLED;
    int tabs = 0;
    // A failed read sets the count back to 0, whatever the call left in the variable, because the
    // text below needs a number.
    if (!m_services.GetIntegerFeature(SettingIdentifier(210, 176)).GetValue(tabs, QUIET_IF_UNSUPPORTED)) tabs = 0;
    const std::string count = std::to_string(tabs);
    std::string text;
    // The text is a name followed by two numbers: 3 when drilled or 0 when not, then the tab
    // count. Type 6803, not drilled, with 5 tabs gives "PlainPreCutTab 0 5". Types 6800, 6801 and
    // 6890 have a fixed 0 at the end and ignore the count read above.
    switch (paperType) {
      case 6800:
      case 6801: text = drilled ? "PlainDrilled 3 0" : "Plain 0 0"; break;
      case 6803:
      case 6804: text = (drilled ? "DrilledPreCutTab 3 " : "PlainPreCutTab 0 ") + count; break;
      case 6890: text = drilled ? "PreprintedDrilled 3 0" : "Preprinted 0 0"; break;
      // Other types use the data model's name for the value. Drilling shows only in the first
      // number here, since the name does not change with it.
      default: text = ValueName(paperType) + (drilled ? " 3 " : " 0 ") + count; break;
    }
    Line("%QLVpaperType-preFinish: ", text);
  }

  const FeatureServices& m_services;
  std::string m_out;
};

}  // namespace

// The Block is a temporary that lasts for this one call, so its reference to services cannot
// outlive the argument, and each ticket starts from an empty text.
std::string MakeDscJobTicket(const FeatureServices& services) { return Block(services).Make(); }

}  // namespace ticket
