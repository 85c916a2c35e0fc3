#include "tools/DriverHost/JobSettings.h"

#include <set>

#include "complugins/devmode/QDevmode.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/PersistentAttributes.h"
#include "platform/AsciiText.h"
#include "platform/TextConversion.h"
#include "tools/DriverHost/HostError.h"
#include "tools/DriverHost/RegularFile.h"

namespace driverhost {

namespace {

// Data-model numbers of the job's settings.
constexpr AttributeBytesFeatureId FEAT_JOB_TYPE = 36;
constexpr LONG VAL_JOB_TYPE_NORMAL = 7890;
constexpr LONG VAL_JOB_TYPE_SECURE_PRINT = 7891;
constexpr AttributeBytesFeatureId FEAT_PDL_ENCRYPTION = 1057;
constexpr AttributeBytesFeatureId FEAT_JOB_PASSWORD = 960;

std::u16string BaseName(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

JobSettings ReadJobSettings(const std::filesystem::path& file) {
  std::vector<BYTE> bytes;
  try {
    bytes = RegularFile(file).ReadAll();
  } catch (const HostError& failure) {
    throw HostError(std::string("cannot use the job settings: ") + failure.what());
  }
  return ParseJobSettings(std::string(bytes.begin(), bytes.end()), file.string());
}

JobSettings ParseJobSettings(const std::string& text, const std::string& fileName) {
  JobSettings settings;
  std::set<std::string> given;
  size_t start = 0;
  int lineNumber = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = platform::ascii::Trim(std::string_view(text).substr(start, end - start));
    start = end + 1;
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    const auto where = [&] { return fileName + ":" + std::to_string(lineNumber) + ": "; };
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) throw HostError(where() + "expected \"key = value\"");
    const std::string key(platform::ascii::Trim(line.substr(0, equals)));
    const std::string value(platform::ascii::Trim(line.substr(equals + 1)));
    if (!given.insert(key).second) throw HostError(where() + "\"" + key + "\" is given more than once");
    if (key == "secure-print") {
      if (value != "yes" && value != "no") throw HostError(where() + "secure-print is yes or no");
      settings.fSecurePrint = value == "yes";
    } else if (key == "passcode") {
      settings.passcode = platform::Utf8ToUtf16(value);
    } else if (key == "copies") {
      if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos ||
          std::stoul(value) < 1) {
        throw HostError(where() + "copies is a number from 1 to 9999");
      }
      settings.copies = static_cast<WORD>(std::stoul(value));
    } else if (key == "application") {
      settings.application = platform::Utf8ToUtf16(value);
    } else {
      throw HostError(where() + "unknown key \"" + key + "\"");
    }
  }
  return settings;
}

std::vector<DevmodeItem> JobSettingItems(const JobSettings& settings) {
  AttributeBytesRawList job;
  job.AddOptionValue(FEAT_JOB_TYPE, settings.fSecurePrint ? VAL_JOB_TYPE_SECURE_PRINT : VAL_JOB_TYPE_NORMAL);
  job.AddBooleanValue(FEAT_PDL_ENCRYPTION, settings.fSecurePrint);
  if (!settings.passcode.empty()) job.AddStringValue(FEAT_JOB_PASSWORD, CQString(settings.passcode));
  PersistentAttributes attributes;
  attributes.SetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(), job);
  const ByteBuffer state = attributes.GetPersistentAttributesState();
  std::vector<DevmodeItem> items{{DEVMODE_KEY_DATAMODEL_DATA, state.bytes()}};
  if (!settings.application.empty()) {
    items.push_back({DEVMODE_KEY_CALLING_APPLICATION, ByteBuffer(CQString(BaseName(settings.application))).bytes()});
  }
  return items;
}

}  // namespace driverhost
