#include "outside/Coldra/detail/DeviceStateDocument.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "platform/TextConversion.h"

namespace coldra::detail {

namespace {

using Json = nlohmann::json;

constexpr int kConnectionFeature = 421;

std::optional<int> WholeNumber(const Json& value, long long lowest) {
  if (!value.is_number_integer()) return std::nullopt;
  const long long number = value.get<long long>();
  if (number < lowest || number > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(number);
}

std::optional<DeviceSettingValue> ReadSetting(const Json& entry) {
  if (!entry.is_object() || entry.size() != 2 || !entry.contains("id")) return std::nullopt;
  const std::optional<int> feature = WholeNumber(entry["id"], 1);
  if (!feature || *feature == kConnectionFeature) return std::nullopt;
  DeviceSettingValue setting;
  setting.feature = *feature;
  for (const auto& [name, value] : entry.items()) {
    if (name == "id") continue;
    if (name == "option") {
      const std::optional<int> number = WholeNumber(value, 1);
      if (!number) return std::nullopt;
      setting.kind = FEATURE_KIND_OPTION;
      setting.number = *number;
    } else if (name == "integer") {
      const std::optional<int> number = WholeNumber(value, std::numeric_limits<int>::min());
      if (!number) return std::nullopt;
      setting.kind = FEATURE_KIND_INTEGER;
      setting.number = *number;
    } else if (name == "boolean") {
      if (!value.is_boolean()) return std::nullopt;
      setting.kind = FEATURE_KIND_BOOLEAN;
      setting.number = value.get<bool>() ? 1 : 0;
    } else if (name == "string") {
      if (!value.is_string()) return std::nullopt;
      setting.kind = FEATURE_KIND_STRING;
      setting.text = CQString(platform::Utf8ToUtf16(value.get<std::string>()));
    } else {
      return std::nullopt;
    }
  }
  return setting;
}

// {"tag": text, "outcome": value number}, both required.
std::optional<EndedDeviceJob> ReadEndedJob(const Json& entry) {
  if (!entry.is_object() || entry.size() != 2 || !entry.contains("tag") || !entry.contains("outcome")) {
    return std::nullopt;
  }
  if (!entry["tag"].is_string()) return std::nullopt;
  const std::optional<int> outcome = WholeNumber(entry["outcome"], 1);
  if (!outcome) return std::nullopt;
  return EndedDeviceJob{CQString(platform::Utf8ToUtf16(entry["tag"].get<std::string>())), *outcome};
}

}  // namespace

std::optional<DeviceState> ParseDeviceStateDocument(std::string_view body) {
  const Json document = Json::parse(body, nullptr, false);
  if (document.is_discarded() || !document.is_object()) return std::nullopt;
  if (!document.contains("format") || document["format"] != "qelvo-scripted-device") return std::nullopt;
  if (!document.contains("formatVersion") || document["formatVersion"] != 1) return std::nullopt;
  DeviceState state;
  for (const auto& [name, value] : document.items()) {
    if (name == "format" || name == "formatVersion") continue;
    if (name == "connection") {
      const std::optional<int> connection = WholeNumber(value, 8200);
      if (!connection || *connection > 8203) return std::nullopt;
      state.connection = *connection;
    } else if (name == "tracksJobs") {
      if (!value.is_boolean()) return std::nullopt;
      state.tracksJobs = value.get<bool>();
    } else if (name == "settings") {
      if (!value.is_array()) return std::nullopt;
      for (const Json& entry : value) {
        std::optional<DeviceSettingValue> setting = ReadSetting(entry);
        if (!setting) return std::nullopt;
        state.settings.push_back(std::move(*setting));
      }
    } else if (name == "endedJobs") {
      if (!value.is_array()) return std::nullopt;
      for (const Json& entry : value) {
        std::optional<EndedDeviceJob> ended = ReadEndedJob(entry);
        if (!ended) return std::nullopt;
        state.endedJobs.push_back(std::move(*ended));
      }
    } else {
      return std::nullopt;
    }
  }
  return state;
}

}  // namespace coldra::detail
