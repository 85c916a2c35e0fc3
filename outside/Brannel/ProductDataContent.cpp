/*
 * Turns the parsed JSON of one model file into a ProductDataContent. Read takes the required
 * members with Member and the others with the optional forms, and hands nested objects and lists
 * to the helpers before it, which check keys and values as they store them. A mistake is reported
 * through Fail on the entry it concerns, and the code after such a call counts on it not
 * returning. The content is filled while only Read holds it and is then handed out as const, so
 * those who share it later see it complete.
 */
#include "outside/Brannel/ProductDataContent.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "outside/Brannel/ModelFiles.h"
#include "platform/PrinterTextFile.h"
#include "platform/TextConversion.h"

namespace {

using Entry = JsonDataFile::Entry;

// Read refuses names outside this list, so a misspelt optional member is reported instead of
// passing as absent. A new member has to be added here as well as read below.
constexpr std::string_view PRODUCT_DATA_MEMBERS[] = {
    "modelName", "deviceModelNames", "companyName", "productCode", "controllerFamily", "platformVersion", "info",
    "infoNumbers", "flags", "paths", "pdlCommands", "strings", "valueNames"};
constexpr std::string_view PDL_COMMAND_MEMBERS[] = {"name", "option", "pdl", "context", "command"};
constexpr std::string_view DEVICE_SETTING_MEMBERS[] = {"id",     "option",    "boolean",   "integer",
                                                       "string", "dimension", "collection"};

// A number written as a key ("14"): decimal digits only - no sign (no key
// number is negative), no spaces, no leading zero - so that a number has one
// spelling and two keys never name the same number; at most the largest
// value of the key's type.
template <typename Key>
Key KeyNumber(const Entry& owner, const std::string& key) {
  const bool digits = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
  // "0" passes because only longer keys are tested for a leading zero; "014" fails, so it cannot
  // overwrite the text of "14".
  if (!digits || (key.size() > 1 && key.front() == '0')) owner.Fail("\"" + key + "\" is not a number");
  // The limit is that of the map's key type, which makes the cast below lossless: with an int key
  // 2147483647 passes and 2147483648 is out of range, while a UINT key still takes the latter.
  const auto number = platform::ParseTextNumber(key, static_cast<std::uint64_t>(std::numeric_limits<Key>::max()));
  if (!number) owner.Fail("\"" + key + "\" is out of range");
  return static_cast<Key>(*number);
}

// An optional object of texts keyed by number ("14": "Color").
template <typename Key>
void ReadNumberedTexts(const Entry& owner, const char* name, const char* expected,
                       std::map<Key, std::u16string>& texts) {
  const std::optional<Entry> object = owner.OptionalMember(name);
  if (!object) return;
  if (!object->IsObject()) object->Fail(expected);
  for (const auto& member : object->Json().items())
    texts[KeyNumber<Key>(*object, member.key())] = object->Member(member.key().c_str()).AsText();
}

// A relative path inside the model file's folder: no drive, no root, no
// "..", so a model file cannot point outside the driver's files.
std::u16string RelativePath(const Entry& entry) {
  std::u16string path = entry.AsText();
  // Both separators become one first, so the checks below need to look for the backslash only.
  std::replace(path.begin(), path.end(), u'/', u'\\');
  if (path.empty() || path.front() == u'\\' || path.find(u':') != std::u16string::npos)
    entry.Fail("expected a path inside the driver's folder");
  std::size_t start = 0;
  // Checks the path part by part; min turns the npos of the last search into the end of the path.
  // In "a\b" start goes 0, 2, 4 and the loop ends. The <= is there for a trailing separator: in
  // "a\" start reaches 2, the size, and the empty last part is refused.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(u'\\', start), path.size());
    if (path.compare(start, end - start, u"..") == 0 || end == start)
      entry.Fail("expected a path inside the driver's folder");
    start = end + 1;
  }
  return path;
}

void ReadFlags(const Entry& flags, ProductDataContent& content) {
  if (!flags.IsObject()) flags.Fail("expected an object of switches");
  const std::vector<std::string>& known = ProductDataContent::FlagNames();
  for (const auto& member : flags.Json().items()) {
    const Entry value = flags.Member(member.key().c_str());
    if (std::find(known.begin(), known.end(), member.key()) == known.end()) value.Fail("not a known switch");
    content.flags[member.key()] = value.AsBool();
  }
}

// Keeps the commands in file order and does not look for duplicates. A missing option or context
// is stored as empty text.
void ReadPdlCommands(const Entry& list, ProductDataContent& content) {
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const Entry command = list.Element(i);
    command.ExpectOnlyMembers(PDL_COMMAND_MEMBERS);
    ProductPdlCommand read;
    read.name = command.Member("name").AsText();
    if (read.name.empty()) command.Member("name").Fail("a command needs a name");
    read.option = command.TextOr("option", std::u16string());
    read.pdlType = command.Member("pdl").AsInt();
    read.context = command.TextOr("context", std::u16string());
    read.text = command.Member("command").AsUtf8();
    content.pdlCommands.push_back(std::move(read));
  }
}

// Reads one setting and, for a collection, its members by calling itself, so nested settings pass
// the same checks. {"id": 7, "boolean": true} gives feature 7, kind Boolean and number 1.
DeviceSettingDefault ReadDeviceSetting(const Entry& entry) {
  entry.ExpectOnlyMembers(DEVICE_SETTING_MEMBERS);
  DeviceSettingDefault setting;
  setting.feature = entry.Member("id").AsInt();
  // Counts the value members found. Several would overwrite each other's kind, and none would
  // leave the defaults, which look like option 0; both cases fail at the end. An empty collection
  // still counts as one.
  int kinds = 0;
  if (auto value = entry.OptionalMember("option")) {
    setting.kind = DeviceSettingDefault::Kind::Option;
    setting.number = value->AsInt();
    ++kinds;
  }
  if (auto value = entry.OptionalMember("boolean")) {
    setting.kind = DeviceSettingDefault::Kind::Boolean;
    setting.number = value->AsBool() ? 1 : 0;
    ++kinds;
  }
  if (auto value = entry.OptionalMember("integer")) {
    setting.kind = DeviceSettingDefault::Kind::Integer;
    setting.number = value->AsInt();
    ++kinds;
  }
  if (auto value = entry.OptionalMember("string")) {
    setting.kind = DeviceSettingDefault::Kind::String;
    setting.text = value->AsText();
    ++kinds;
  }
  if (auto value = entry.OptionalMember("dimension")) {
    setting.kind = DeviceSettingDefault::Kind::Dimension;
    setting.tenthsOfMillimetre = value->AsNumber();
    ++kinds;
  }
  if (auto value = entry.OptionalMember("collection")) {
    setting.kind = DeviceSettingDefault::Kind::Collection;
    for (std::size_t i = 0; i < value->Size(); ++i) setting.members.push_back(ReadDeviceSetting(value->Element(i)));
    ++kinds;
  }
  if (kinds != 1) entry.Fail("expected exactly one of option, boolean, integer, string, dimension, collection");
  return setting;
}

}  // namespace

// ReadFlags accepts only these names, so a new switch must be listed here before a model file may
// set it.
const std::vector<std::string>& ProductDataContent::FlagNames() {
  static const std::vector<std::string> names = {
      "qcptSupported",        "usesZavovarApi",      "pcl4mmMargins",     "sefOnly",
      "requiresDriverCollation", "driverCollationSupported", "deviceFonts", "jobTrackerTroubleshooting",
      "colorCapable",         "mediaTypeInTrays",    "mediaLefOnly",      "finisherType",
      "colorChangeOnDocument", "pcl5CustomHalftoning"};
  return names;
}

// An entry that is present wins even when it is false; the fallback serves only a switch the model
// file leaves out.
bool ProductDataContent::Flag(const char* name, bool fallback) const {
  auto it = flags.find(name);
  return it == flags.end() ? fallback : it->second;
}

std::shared_ptr<const ProductDataContent> ProductDataContent::Read(const JsonDataFile& file,
                                                                   const CQString& dataFilePath) {
  auto content = std::make_shared<ProductDataContent>();
  content->dataFilePath = dataFilePath;
  const Entry root = file.Root();
  const Entry product = root.Member("productData");
  root.ExpectOnlyMembers(ModelFiles::TOP_LEVEL_MEMBERS);
  product.ExpectOnlyMembers(PRODUCT_DATA_MEMBERS);

  content->modelName = CQString(product.Member("modelName").AsText());
  if (content->modelName.IsEmpty()) product.Member("modelName").Fail("a model needs a name");
  if (auto names = product.OptionalMember("deviceModelNames"))
    for (std::size_t i = 0; i < names->Size(); ++i) content->deviceModelNames.push_back(names->Element(i).AsText());
  content->companyName = product.IntOr("companyName", 5001);
  content->productCode = CQString(product.Member("productCode").AsText());
  if (content->productCode.GetLength() != 4) product.Member("productCode").Fail("a product code has four characters");
  content->controllerFamily = product.Member("controllerFamily").AsInt();
  content->platformVersion = product.NumberOr("platformVersion", 0);

  // Unlike the switches, these keys are free: they are not checked against a list.
  if (auto info = product.OptionalMember("info")) {
    if (!info->IsObject()) info->Fail("expected an object of texts by key");
    for (const auto& member : info->Json().items())
      content->info[platform::Utf8ToUtf16(member.key())] = info->Member(member.key().c_str()).AsText();
  }
  ReadNumberedTexts(product, "infoNumbers", "expected an object of texts by number", content->infoNumbers);
  if (auto flags = product.OptionalMember("flags")) ReadFlags(*flags, *content);
  if (auto paths = product.OptionalMember("paths")) {
    if (!paths->IsObject()) paths->Fail("expected an object of paths by kind");
    for (const auto& member : paths->Json().items())
      content->paths[KeyNumber<int>(*paths, member.key())] = RelativePath(paths->Member(member.key().c_str()));
  }
  if (auto commands = product.OptionalMember("pdlCommands")) ReadPdlCommands(*commands, *content);
  ReadNumberedTexts(product, "strings", "expected an object of texts by number", content->strings);
  ReadNumberedTexts(product, "valueNames", "expected an object of texts by value number", content->valueNames);
  // The device settings stand beside "productData" in the file, not inside it, so they are read
  // from the root.
  if (auto settings = root.OptionalMember("deviceSettings"))
    for (std::size_t i = 0; i < settings->Size(); ++i)
      content->deviceSettings.push_back(ReadDeviceSetting(settings->Element(i)));
  return content;
}
