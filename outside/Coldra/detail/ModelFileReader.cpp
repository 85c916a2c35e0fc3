/*
 * Turns a parsed JSON model file into a ModelDefinition that its users share. After the header
 * check, the features are read into the definition tree with their defaults, then come the media
 * parts and ticket feature sets, and last the names go to the NameRegistry. ModelFileContext
 * carries the model and the names found so far through these steps, so a copy, default or value
 * name can refer to what was read earlier or is already registered, not to what follows. A mistake
 * goes to Entry::Fail, which the code relies on not to return.
 */
#include "outside/Coldra/detail/ModelFileReader.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "outside/Brannel/ModelFiles.h"
#include "outside/Coldra/detail/NameRegistry.h"
#include "outside/Coldra/detail/SettingsNode.h"
#include "outside/Coldra/detail/StandardPageSizes.h"
#include "platform/TextConversion.h"

namespace coldra::detail {

namespace {

using Entry = JsonDataFile::Entry;

constexpr const char* MODEL_FILE_FORMAT = "qelvo-model";
constexpr int MODEL_FILE_VERSION = 1;

// The members of a feature of any kind, and of a list's items (which have
// no number, name or default of their own).
constexpr std::string_view FEATURE_MEMBERS[] = {"id",       "name",     "display",    "kind",
                                                "supported", "required", "selectable", "default"};
constexpr std::string_view ITEM_MEMBERS[] = {"kind", "supported", "required", "selectable"};
constexpr std::string_view COPY_MEMBERS[] = {"copyOf"};
constexpr std::string_view OPTION_VALUE_MEMBERS[] = {"id", "name", "display"};
constexpr std::string_view RESOLUTION_MEMBERS[] = {"crossFeed", "feed", "units"};
constexpr std::string_view DATA_MODEL_MEMBERS[] = {"features",       "pageSizes",        "trays",
                                                   "trayMediaTypes", "resolutionValues", "defaultMargins",
                                                   "finishers",      "punchers",         "cbrConfigured",
                                                   "ticketFeatureSets"};

// The members each kind adds.
constexpr std::string_view OPTION_MEMBERS[] = {"values"};
constexpr std::string_view RANGE_MEMBERS[] = {"range"};
constexpr std::string_view STRING_MEMBERS[] = {"minLength", "maxLength", "characters"};
constexpr std::string_view RESOLUTION_FEATURE_MEMBERS[] = {"resolutions"};
constexpr std::string_view LIST_OF_FEATURES_MEMBERS[] = {"features"};
constexpr std::string_view LIST_OF_VALUES_MEMBERS[] = {"item"};

// Ties a kind's word in the file to its number and to the members allowed besides the common ones.
// The span merely views its array, which must therefore live as long as the table.
struct KindName {
  const char* name;
  FeatureKind kind;
  std::span<const std::string_view> members;
};
constexpr KindName KIND_NAMES[] = {
    {"option", FEATURE_KIND_OPTION, OPTION_MEMBERS},
    {"boolean", FEATURE_KIND_BOOLEAN, {}},
    {"integer", FEATURE_KIND_INTEGER, RANGE_MEMBERS},
    {"dimension", FEATURE_KIND_DIMENSION, RANGE_MEMBERS},
    {"string", FEATURE_KIND_STRING, STRING_MEMBERS},
    {"bytes", FEATURE_KIND_BYTES, STRING_MEMBERS},
    {"date-time", FEATURE_KIND_DATE_TIME, {}},
    {"resolution", FEATURE_KIND_RESOLUTION, RESOLUTION_FEATURE_MEMBERS},
    {"list-of-features", FEATURE_KIND_LIST_OF_FEATURES, LIST_OF_FEATURES_MEMBERS},
    {"list-of-values", FEATURE_KIND_LIST_OF_VALUES, LIST_OF_VALUES_MEMBERS},
};

const KindName& ReadKind(const Entry& entry) {
  const std::string text = entry.AsUtf8();
  for (const KindName& kind : KIND_NAMES)
    if (text == kind.name) return kind;
  entry.Fail("\"" + text + "\" is not a kind of feature");
}

Dimension TenthsOfMillimetre(const Entry& entry) {
  const double value = entry.AsNumber();
  if (value < 0) entry.Fail("a length cannot be negative");
  return Dimension(value, Dimension::UNITS_TENTHS_OF_MILLIMETER);
}

// Two spellings are read: [600, 1200] is cross-feed 600 and feed 1200, and the object form can
// also name its units. The array form leaves the units to Resolution's constructor.
Resolution ReadResolution(const Entry& entry) {
  if (entry.IsArray()) {
    if (entry.Size() != 2) entry.Fail("expected [cross-feed, feed]");
    return Resolution(entry.Element(0).AsInt(), entry.Element(1).AsInt());
  }
  entry.ExpectOnlyMembers(RESOLUTION_MEMBERS);
  return Resolution(entry.Member("crossFeed").AsInt(), entry.Member("feed").AsInt(),
                    entry.IntOr("units", RESOLUTION_UNITS_DOTS_PER_INCH));
}

// Walks the feature lists recursively and fills both the tree and the list of defaults. It keeps a
// reference to the context, which must outlive it.
class FeatureReader {
 public:
  explicit FeatureReader(ModelFileContext& context) : m_context(context) {}

  // The features of a list (the root's or a collection's).
  void ReadFeatureList(const Entry& list, FeatureDefinition& parent, const SettingIdentifier& parentPath) {
    for (std::size_t i = 0; i < list.Size(); ++i) {
      Entry element = list.Element(i);
      // A copy has no "id" or "name" of its own, so it must be told apart before those required
      // members are asked for.
      if (element.Has("copyOf")) {
        ReadCopy(element, parent, parentPath);
        continue;
      }
      const int id = element.Member("id").AsInt();
      if (id <= 0) element.Member("id").Fail("a feature number must be above 0");
      const std::u16string name = element.Member("name").AsText();
      if (name.empty()) element.Member("name").Fail("a feature needs a name");
      element = element.Labelled(name);
      // AddChild answers an existing child without complaint, so without this check a repeated
      // number would overwrite the first definition.
      if (parent.FindChild(id) != nullptr) element.Member("id").Fail("the feature appears twice in this list");
      SettingIdentifier path = parentPath;
      if (!path.PushFeature(id)) element.Fail("features are nested more than five deep");
      m_context.NameFeature(element, id, name, element.TextOr("display", std::u16string()));
      FeatureDefinition* definition = parent.AddChild(id);
      ReadDefinition(element, *definition, path, false);
      // Read after the definition, because a default is checked against the values, range or
      // children found there.
      if (auto defaultValue = element.OptionalMember("default")) ReadDefault(*defaultValue, *definition, path);
    }
  }

 private:
  // {"copyOf": [210]}: the same feature as one read before, at a path from
  // the root, with its defaults (except inside a list's items, whose
  // defaults the list gives).
  void ReadCopy(const Entry& element, FeatureDefinition& parent, const SettingIdentifier& parentPath) {
    element.ExpectOnlyMembers(COPY_MEMBERS);
    const Entry source = element.Member("copyOf");
    SettingIdentifier sourcePath;
    for (std::size_t i = 0; i < source.Size(); ++i)
      if (!sourcePath.PushFeature(source.Element(i).AsInt())) source.Fail("a path has at most five features");
    const FeatureDefinition* original = ResolveDefinition(*m_context.model.root, sourcePath);
    // The copy is taken from the tree as it stands now, so the source must come earlier in the
    // file. An empty path names no feature and is refused.
    if (original == nullptr || sourcePath.IsEmpty()) source.Fail("no feature was read before at this path");
    if (parent.FindChild(original->id) != nullptr) source.Fail("the feature appears twice in this list");
    // Depth counts the original itself: under a parent at depth 3, an original with one level
    // below it ends at 3 + 2 = 5 and fits, one with two levels ends at 6 and is refused.
    if (parentPath.GetDepth() + Depth(*original) > SettingIdentifier::MAX_DEPTH)
      element.Fail("features are nested more than five deep");
    parent.children.push_back(original->Clone(&parent));
    // The clone is put in directly and not through AddChild, so the kind change that AddChild
    // makes is repeated here.
    if (parent.kind == FEATURE_KIND_UNKNOWN) parent.kind = FEATURE_KIND_LIST_OF_FEATURES;
    if (m_itemDepth == 0) CopyDefaults(sourcePath, parentPath);
  }

  // Gives the copied feature the defaults of its source, with the front of the path exchanged.
  // With [210] copied under feature 300, a default at 210, 215 is repeated at 300, 210, 215.
  void CopyDefaults(const SettingIdentifier& sourcePath, const SettingIdentifier& parentPath) {
    std::vector<DefaultAssignment>& defaults = m_context.model.defaults;
    // Fixed before the loop, since the loop appends to the same vector and must not go on to its
    // own additions.
    const std::size_t count = defaults.size();
    for (std::size_t i = 0; i < count; ++i) {
      // This refers into the vector and may dangle once push_back reallocates, so it must not be
      // used after the append below.
      const SettingIdentifier& setting = defaults[i].setting;
      if (setting.GetDepth() < sourcePath.GetDepth()) continue;
      bool inside = true;
      for (int d = 0; d < sourcePath.GetDepth() && inside; ++d) inside = setting.GetElement(d) == sourcePath.GetElement(d);
      if (!inside) continue;
      SettingIdentifier copied = parentPath;
      // The results of these pushes are not looked at, because ReadCopy has made sure that the
      // depth fits. Item indexes below the source are carried over.
      copied.PushFeature(sourcePath.GetLeafFeatureEnum());
      for (int d = sourcePath.GetDepth(); d < setting.GetDepth(); ++d)
        copied.PushFeatureWithIndex(setting.GetFeatureEnum(d), setting.GetItemIndex(d));
      defaults.push_back(DefaultAssignment{copied, defaults[i].value});
    }
  }

  // Levels a definition takes in a path, itself included. A list's item shares the level of its
  // list, hence the 1 taken off: a list whose item is a collection of plain features has max(0, 2
  // - 1) + 1 = 2.
  static int Depth(const FeatureDefinition& definition) {
    int deepest = 0;
    for (const auto& child : definition.children) deepest = std::max(deepest, Depth(*child));
    if (definition.item) deepest = std::max(deepest, Depth(*definition.item) - 1);
    return deepest + 1;
  }

  // Kind and capabilities (an item of a list has no id or name of its own).
  void ReadDefinition(const Entry& entry, FeatureDefinition& definition, const SettingIdentifier& path, bool item) {
    // The kind comes first because it decides which members are allowed, and an item allows fewer
    // common ones than a feature.
    const KindName& kind = ReadKind(entry.Member("kind"));
    entry.ExpectOnlyMembers(item ? std::span<const std::string_view>(ITEM_MEMBERS) : FEATURE_MEMBERS, kind.members);
    definition.kind = kind.kind;
    definition.supported = entry.BoolOr("supported", true);
    definition.required = entry.BoolOr("required", false);
    definition.selectable = entry.BoolOr("selectable", false);
    switch (definition.kind) {
      case FEATURE_KIND_OPTION: ReadOptionValues(entry.Member("values"), definition); break;
      case FEATURE_KIND_INTEGER:
        if (auto range = entry.OptionalMember("range")) {
          if (range->Size() != 2) range->Fail("expected [lowest, highest]");
          const int lower = range->Element(0).AsInt();
          const int upper = range->Element(1).AsInt();
          if (lower > upper) range->Fail("the lowest value is above the highest");
          definition.integerRange = std::make_pair(lower, upper);
        }
        break;
      case FEATURE_KIND_DIMENSION:
        if (auto range = entry.OptionalMember("range")) {
          if (range->Size() != 2) range->Fail("expected [shortest, longest] in tenths of a millimetre");
          const Dimension lower = TenthsOfMillimetre(range->Element(0));
          const Dimension upper = TenthsOfMillimetre(range->Element(1));
          if (upper < lower) range->Fail("the shortest length is above the longest");
          definition.dimensionRange = std::make_pair(lower, upper);
        }
        break;
      case FEATURE_KIND_STRING:
      case FEATURE_KIND_BYTES:
        // Without any of the three members the limits stay unset; with one, the others take the
        // values that mean no limit.
        if (entry.Has("minLength") || entry.Has("maxLength") || entry.Has("characters")) {
          StringLimits limits;
          limits.minCharacters = entry.IntOr("minLength", 0);
          limits.maxCharacters = entry.IntOr("maxLength", -1);
          limits.allowedCharacters = entry.TextOr("characters", std::u16string());
          if (limits.maxCharacters >= 0 && limits.minCharacters > limits.maxCharacters)
            entry.Member("minLength").Fail("the least length is above the most");
          definition.stringLimits = limits;
        }
        break;
      case FEATURE_KIND_RESOLUTION: {
        const Entry resolutions = entry.Member("resolutions");
        for (std::size_t i = 0; i < resolutions.Size(); ++i)
          definition.resolutions.push_back(ReadResolution(resolutions.Element(i)));
        break;
      }
      case FEATURE_KIND_LIST_OF_FEATURES: ReadFeatureList(entry.Member("features"), definition, path); break;
      case FEATURE_KIND_LIST_OF_VALUES: {
        // This stops a list directly inside a list; an item that is a collection may still contain
        // lists, whose definitions are read with item false.
        if (item) entry.Fail("a list's items cannot be lists of values themselves");
        const Entry itemEntry = entry.Member("item");
        // ExpectOnlyMembers would refuse this member as well; testing first gives a message that
        // says where the defaults belong.
        if (itemEntry.Has("default"))
          itemEntry.Member("default").Fail("the defaults of a list's items are given in the list's \"default\"");
        definition.item = std::make_unique<FeatureDefinition>();
        // The item goes by its list's number, and its path is the list's own, so its option values
        // are registered under the list's feature.
        definition.item->id = definition.id;
        definition.item->parent = &definition;
        // A counter and not a flag, because an item that is a collection can hold another list.
        // ReadCopy looks at it to leave defaults out.
        ++m_itemDepth;
        ReadDefinition(itemEntry, *definition.item, path, true);
        --m_itemDepth;
        break;
      }
      default: break;
    }
  }

  void ReadOptionValues(const Entry& values, FeatureDefinition& definition) {
    for (std::size_t i = 0; i < values.Size(); ++i) {
      const Entry value = values.Element(i);
      value.ExpectOnlyMembers(OPTION_VALUE_MEMBERS);
      const int id = value.Member("id").AsInt();
      if (id <= 0) value.Member("id").Fail("a value number must be above 0");
      if (std::find(definition.optionValues.begin(), definition.optionValues.end(), id) !=
          definition.optionValues.end())
        value.Member("id").Fail("the value appears twice in this option");
      std::u16string name = value.TextOr("name", std::u16string());
      if (name.empty()) {
        // Values that the data model names itself (the standard page sizes)
        // need no name here.
        name = NameRegistry::Instance().ValueName(id);
        // Next comes a name given earlier in this file, so a value shared by several options needs
        // naming once. The count test keeps the lookup from inserting an empty entry.
        if (name.empty() && m_context.valueNames.count(id) != 0) name = m_context.valueNames[id].first;
        if (name.empty()) value.Fail("\"name\" is missing");
      }
      // Also done for a borrowed name, so that the file's own tables know the value and later
      // clashes are noticed.
      m_context.NameValue(value, id, name, value.TextOr("display", std::u16string()));
      definition.optionValues.push_back(id);
    }
  }

  // The default of a feature at a path (with the item index of every list).
  void ReadDefault(const Entry& entry, const FeatureDefinition& definition, const SettingIdentifier& path) {
    switch (definition.kind) {
      case FEATURE_KIND_OPTION: {
        const int value = m_context.ValueOf(entry);
        const auto& offered = definition.optionValues;
        if (std::find(offered.begin(), offered.end(), value) == offered.end())
          entry.Fail("the default is not one of the option's values");
        Assign(path, FeatureValue(value));
        break;
      }
      case FEATURE_KIND_BOOLEAN: Assign(path, FeatureValue(entry.AsBool())); break;
      case FEATURE_KIND_INTEGER: {
        const int value = entry.AsInt();
        if (definition.integerRange && (value < definition.integerRange->first || value > definition.integerRange->second))
          entry.Fail("the default lies outside the range");
        Assign(path, FeatureValue(value));
        break;
      }
      case FEATURE_KIND_DIMENSION: Assign(path, FeatureValue(DimensionValue{TenthsOfMillimetre(entry)})); break;
      case FEATURE_KIND_STRING: Assign(path, FeatureValue(entry.AsText())); break;
      case FEATURE_KIND_BYTES: {
        // Keeps the UTF-8 bytes of the text with no terminating zero: "AB" becomes 0x41, 0x42.
        const std::string text = entry.AsUtf8();
        Assign(path, FeatureValue(std::vector<BYTE>(text.begin(), text.end())));
        break;
      }
      case FEATURE_KIND_RESOLUTION: Assign(path, FeatureValue(ReadResolution(entry))); break;
      case FEATURE_KIND_LIST_OF_FEATURES: ReadCollectionDefault(entry, definition, path); break;
      case FEATURE_KIND_LIST_OF_VALUES: {
        for (std::size_t i = 0; i < entry.Size(); ++i) {
          // The list's own element is replaced by one with an item index, so the depth stays the
          // same. For a list 300 inside 210, the second entry is assigned at 210, 300 with index
          // 1.
          SettingIdentifier itemPath = path.GetParent();
          itemPath.PushFeatureWithIndex(definition.id, static_cast<int>(i));
          ReadDefault(entry.Element(i), *definition.item, itemPath);
        }
        break;
      }
      default: entry.Fail("this kind of feature takes no default");
    }
  }

  // A collection's default: an object of its features' defaults, by name.
  void ReadCollectionDefault(const Entry& entry, const FeatureDefinition& definition, const SettingIdentifier& path) {
    if (!entry.IsObject()) entry.Fail("expected an object of the collection's features by name");
    for (const auto& member : entry.Json().items()) {
      const Entry value = entry.Member(member.key().c_str());
      const FeatureDefinition* child = nullptr;
      for (const auto& candidate : definition.children) {
        // Names are looked up by number in the context, where ReadFeatureList has put them by now.
        // JSON keys are UTF-8, hence the conversion before comparing.
        auto named = m_context.featureNames.find(candidate->id);
        if (named != m_context.featureNames.end() && platform::Utf16ToUtf8(named->second.first) == member.key())
          child = candidate.get();
      }
      if (child == nullptr) value.Fail("the collection has no feature of that name");
      SettingIdentifier childPath = path;
      if (!childPath.PushFeature(child->id)) value.Fail("features are nested more than five deep");
      ReadDefault(value, *child, childPath);
    }
  }

  // Appends without looking for an earlier assignment to the same setting, so the order of reading
  // is kept.
  void Assign(const SettingIdentifier& path, FeatureValue value) {
    m_context.model.defaults.push_back(DefaultAssignment{path, std::move(value)});
  }

  ModelFileContext& m_context;
  int m_itemDepth = 0;  // inside the definition of a list's items
};

// Called before the check for unknown members, so a file of another format or version is refused
// for that reason and not for a stray member.
void CheckHeader(const Entry& root) {
  if (root.Member("format").AsUtf8() != MODEL_FILE_FORMAT)
    root.Member("format").Fail(std::string("expected \"") + MODEL_FILE_FORMAT + "\"");
  if (root.Member("formatVersion").AsInt() != MODEL_FILE_VERSION)
    root.Member("formatVersion").Fail("this version of the format is not supported");
}

// Every option value the definition offers, under its feature.
void RegisterFeatureValues(NameRegistry& names, const FeatureDefinition& feature) {
  for (int value : feature.optionValues) names.RegisterFeatureValue(feature.id, value);
  for (const auto& child : feature.children) RegisterFeatureValues(names, *child);
  if (feature.item) RegisterFeatureValues(names, *feature.item);
}

// The registry outlives the reading of one file, so this step runs last: a file refused on the way
// does not get as far as entering its names.
void RegisterNames(const ModelFileContext& context) {
  NameRegistry& names = NameRegistry::Instance();
  if (context.model.root) RegisterFeatureValues(names, *context.model.root);
  for (const auto& [value, texts] : context.valueNames) names.RegisterValue(value, texts.first, texts.second);
  for (const auto& [feature, texts] : context.featureNames)
    names.RegisterFeature(feature, texts.first, texts.second);
}

}  // namespace

// Keeps numbers and names in one-to-one correspondence within the file: a number cannot get a
// second name, nor a name a second number. Repeating the same pair is fine.
void ModelFileContext::NameValue(const Entry& entry, int value, const std::u16string& name,
                                 const std::u16string& display) {
  auto known = valueNames.find(value);
  if (known != valueNames.end() && known->second.first != name)
    entry.Fail("value " + std::to_string(value) + " already has the name \"" +
               platform::Utf16ToUtf8(known->second.first) + "\"");
  auto named = valuesByName.find(name);
  if (named != valuesByName.end() && named->second != value)
    entry.Fail("the name \"" + platform::Utf16ToUtf8(name) + "\" already names value " +
               std::to_string(named->second));
  // The first display text that is not empty wins: one given on a later repeat fills a gap but
  // does not replace an earlier text.
  if (known == valueNames.end() || known->second.second.empty()) valueNames[value] = {name, display};
  valuesByName[name] = value;
}

// Checked in one direction: a number keeps its one name, while two features may share a name.
void ModelFileContext::NameFeature(const Entry& entry, int feature, const std::u16string& name,
                                   const std::u16string& display) {
  auto known = featureNames.find(feature);
  if (known != featureNames.end() && known->second.first != name)
    entry.Fail("feature " + std::to_string(feature) + " already has the name \"" +
               platform::Utf16ToUtf8(known->second.first) + "\"");
  if (known == featureNames.end() || known->second.second.empty()) featureNames[feature] = {name, display};
}

int ModelFileContext::ValueOf(const Entry& entry) const {
  // A number is taken as it stands, without asking whether it has a name.
  if (entry.IsInteger()) return entry.AsInt();
  const std::u16string name = entry.AsText();
  auto named = valuesByName.find(name);
  if (named != valuesByName.end()) return named->second;
  // The file's own names were tried first; the registry answers VAL_UNSPECIFIED for a name it does
  // not know.
  const int known = NameRegistry::Instance().ValueByName(name);
  if (known != VAL_UNSPECIFIED) return known;
  entry.Fail("no value is named \"" + platform::Utf16ToUtf8(name) + "\"");
}

std::shared_ptr<ModelDefinition> ReadModelDefinition(const JsonDataFile& file) {
  // Must come before the features, since option values may leave out the names of standard page
  // sizes and are then looked up in the registry.
  RegisterStandardPageSizeNames();
  auto model = std::make_shared<ModelDefinition>();
  model->sourceName = file.GetSourceName().Str();
  model->root = std::make_unique<FeatureDefinition>();
  model->root->id = FEAT_JOB_SETTINGS_ROOT;
  model->root->kind = FEATURE_KIND_LIST_OF_FEATURES;

  const Entry root = file.Root();
  CheckHeader(root);
  const Entry dataModel = root.Member("dataModel");
  root.ExpectOnlyMembers(ModelFiles::TOP_LEVEL_MEMBERS);
  dataModel.ExpectOnlyMembers(DATA_MODEL_MEMBERS);
  ModelFileContext context{*model, {}, {}, {}};
  FeatureReader(context).ReadFeatureList(dataModel.Member("features"), *model->root, SettingIdentifier());
  ReadMediaParts(dataModel, context);
  ReadTicketFeatureSets(dataModel, context);
  RegisterNames(context);
  return model;
}

}  // namespace coldra::detail
