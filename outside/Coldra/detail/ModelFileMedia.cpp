// The parts of a model file's data model besides its features: the model's
// own page sizes, trays, resolution values, default margins, finishers and
// punchers, and its colour-by-rule switch.
#include "outside/Coldra/detail/ModelFileReader.h"

#include <string_view>

#include "platform/TextConversion.h"

namespace coldra::detail {

namespace {

using Entry = JsonDataFile::Entry;

constexpr std::string_view PAGE_SIZE_MEMBERS[] = {"id",     "name", "display",  "type",      "width",        "length",
                                                  "units",  "msId", "formName", "adobeName", "mediaSizeName"};
constexpr std::string_view TRAY_MEMBERS[] = {"value", "bin", "name", "mediaType"};
constexpr std::string_view RESOLUTION_VALUE_MEMBERS[] = {"value", "crossFeed", "feed", "units"};
constexpr std::string_view MARGIN_MEMBERS[] = {"left", "top", "right", "bottom"};
constexpr std::string_view FINISHER_MEMBERS[] = {"value", "stapling", "bindFold"};
constexpr std::string_view PUNCHER_MEMBERS[] = {"value", "holePunch"};

// Serves the width and length of a page size, so zero is refused too; margins, which may be zero,
// have their own check.
Dimension Length(const Entry& entry) {
  const double value = entry.AsNumber();
  if (value <= 0) entry.Fail("a length must be above 0 (tenths of a millimetre)");
  return Dimension(value, Dimension::UNITS_TENTHS_OF_MILLIMETER);
}

// Takes the type as a number or as one of four words; types without a word here can be given by
// number alone. The last Fail must not return, since no value follows it.
PageSizeTypeEnum PageSizeType(const Entry& entry) {
  if (entry.IsInteger()) {
    const int type = entry.AsInt();
    // Checked before the cast, which would turn a number outside the enumeration into a page-size
    // type without complaint.
    if (type < PAGE_SIZE_TYPE_STANDARD || type > PAGE_SIZE_TYPE_USER_DEFINED)
      entry.Fail("a page-size type is a number from 25001 to 25008");
    return static_cast<PageSizeTypeEnum>(type);
  }
  const std::string text = entry.AsUtf8();
  if (text == "standard") return PAGE_SIZE_TYPE_STANDARD;
  if (text == "envelope") return PAGE_SIZE_TYPE_ENVELOPE;
  if (text == "custom") return PAGE_SIZE_TYPE_CUSTOM;
  if (text == "device-only") return PAGE_SIZE_TYPE_DEVICE_ONLY;
  entry.Fail("\"" + text + "\" is not a page-size type (standard, envelope, custom, device-only)");
}

void ReadPageSizes(const Entry& list, ModelFileContext& context) {
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const Entry size = list.Element(i);
    size.ExpectOnlyMembers(PAGE_SIZE_MEMBERS);
    const int value = size.Member("id").AsInt();
    const std::u16string name = size.Member("name").AsText();
    const std::u16string display = size.TextOr("display", name);
    // The features were read before, so this refuses a size whose number or name they already use
    // differently. It also lets ValueOf find the size by name in the parts read after it.
    context.NameValue(size, value, name, display);
    // The units say which system the size belongs to, not how its lengths are written: an
    // "english" size with width 2159 still means 215.9 mm, stored with VAL_UNITS_ENGLISH.
    const std::string units = size.Has("units") ? size.Member("units").AsUtf8() : std::string("metric");
    if (units != "metric" && units != "english") size.Member("units").Fail("expected \"metric\" or \"english\"");
    const Dimension width = Length(size.Member("width"));
    const Dimension length = Length(size.Member("length"));
    if (length < width) size.Member("length").Fail("a page size is given upright: its length is not below its width");
    context.model.pageSizes.emplace_back(
        ValueId(value), PageSizeType(size.Member("type")), width, length,
        ValueId(units == "english" ? VAL_UNITS_ENGLISH : VAL_UNITS_METRIC), size.IntOr("msId", 0),
        CQString(size.TextOr("formName", std::u16string())), CQString(size.TextOr("adobeName", std::u16string())),
        CQString(display), CQString(size.TextOr("mediaSizeName", std::u16string())));
  }
}

void ReadTrays(const Entry& list, ModelFileContext& context) {
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const Entry tray = list.Element(i);
    tray.ExpectOnlyMembers(TRAY_MEMBERS);
    TrayDefinition definition;
    definition.value = context.ValueOf(tray.Member("value"));
    definition.msBinId = tray.Member("bin").AsInt();
    if (definition.msBinId <= 0 || definition.msBinId > 0xFFFF)
      tray.Member("bin").Fail("a Windows bin number is from 1 to 65535");
    definition.name = tray.Member("name").AsText();
    // Counts UTF-16 code units, so a character stored as a surrogate pair takes two of the 23.
    if (definition.name.size() > 23) tray.Member("name").Fail("a tray name has at most 23 characters");
    // Without this member the tray keeps the media type that TrayDefinition starts with, 5001.
    if (auto mediaType = tray.OptionalMember("mediaType")) definition.mediaType = context.ValueOf(*mediaType);
    // Compared with the trays accepted so far, before this one joins them, so a bin or value leads
    // to one tray at most and the later duplicate is the one reported.
    for (const TrayDefinition& earlier : context.model.trays) {
      if (earlier.msBinId == definition.msBinId) tray.Member("bin").Fail("another tray has this Windows bin");
      if (earlier.value == definition.value) tray.Member("value").Fail("another tray has this value");
    }
    context.model.trays.push_back(definition);
  }
}

// Elements may be numbers or names, mixed. The order and any repeats are kept, and an empty array
// gives an empty vector.
std::vector<int> ValueList(const Entry& list, const ModelFileContext& context) {
  std::vector<int> values;
  for (std::size_t i = 0; i < list.Size(); ++i) values.push_back(context.ValueOf(list.Element(i)));
  return values;
}

void ReadFinishers(const Entry& list, ModelFileContext& context) {
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const Entry finisher = list.Element(i);
    finisher.ExpectOnlyMembers(FINISHER_MEMBERS);
    std::vector<int> stapling, bindFold;
    // Either list may be left out and then stays empty; the finisher is still added with its
    // value.
    if (auto values = finisher.OptionalMember("stapling")) stapling = ValueList(*values, context);
    if (auto values = finisher.OptionalMember("bindFold")) bindFold = ValueList(*values, context);
    context.model.finishers.emplace_back(context.ValueOf(finisher.Member("value")), std::move(stapling),
                                         std::move(bindFold));
  }
}

void ReadPunchers(const Entry& list, ModelFileContext& context) {
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const Entry puncher = list.Element(i);
    puncher.ExpectOnlyMembers(PUNCHER_MEMBERS);
    // Unlike a finisher's lists, "holePunch" must be present, though it may be an empty array.
    context.model.punchers.emplace_back(context.ValueOf(puncher.Member("value")),
                                        ValueList(puncher.Member("holePunch"), context));
  }
}

}  // namespace

// Runs after the features so that trays, finishers and the rest can use value names the features
// introduced. A part that is absent leaves its field as ModelDefinition made it.
void ReadMediaParts(const Entry& dataModel, ModelFileContext& context) {
  ModelDefinition& model = context.model;
  if (auto sizes = dataModel.OptionalMember("pageSizes")) ReadPageSizes(*sizes, context);
  if (auto trays = dataModel.OptionalMember("trays")) ReadTrays(*trays, context);
  if (auto values = dataModel.OptionalMember("trayMediaTypes")) model.trayMediaTypeValues = ValueList(*values, context);
  if (auto resolutions = dataModel.OptionalMember("resolutionValues")) {
    for (std::size_t i = 0; i < resolutions->Size(); ++i) {
      const Entry entry = resolutions->Element(i);
      entry.ExpectOnlyMembers(RESOLUTION_VALUE_MEMBERS);
      // A resolution without "units" is in dots per inch; the value may be a number or a name
      // already known.
      model.resolutionValues.emplace_back(
          context.ValueOf(entry.Member("value")),
          Resolution(entry.Member("crossFeed").AsInt(), entry.Member("feed").AsInt(),
                     entry.IntOr("units", RESOLUTION_UNITS_DOTS_PER_INCH)));
    }
  }
  if (auto margins = dataModel.OptionalMember("defaultMargins")) {
    margins->ExpectOnlyMembers(MARGIN_MEMBERS);
    // Once "defaultMargins" is there, its four sides must be given, since Member is used rather
    // than OptionalMember. Zero is allowed, unlike for a page size.
    auto margin = [&](const char* side) {
      const double value = margins->Member(side).AsNumber();
      if (value < 0) margins->Member(side).Fail("a margin cannot be negative");
      return Dimension(value, Dimension::UNITS_TENTHS_OF_MILLIMETER);
    };
    // Braces evaluate from left to right, so the array's order left, top, right, bottom is also
    // the order in which mistakes are found.
    model.defaultMargins = std::array<Dimension, 4>{margin("left"), margin("top"), margin("right"), margin("bottom")};
  }
  if (auto finishers = dataModel.OptionalMember("finishers")) ReadFinishers(*finishers, context);
  if (auto punchers = dataModel.OptionalMember("punchers")) ReadPunchers(*punchers, context);
  model.cbrConfigured = dataModel.BoolOr("cbrConfigured", false);
}

}  // namespace coldra::detail
