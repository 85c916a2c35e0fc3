/*
 * Turns the JSON text of a device's state, or of its answer to a cancel request, into typed
 * values. Both parsers check the shared header with Document first. The state parser then hands
 * each array to Entries, which calls one reader per entry, and the readers build on small
 * converters such as WholeNumber and Text. Reading is strict: an unknown member or a value of the
 * wrong type gives nullopt for the whole document, never a partly filled state. Members left out
 * keep the field's initial value.
 */
#include "outside/Coldra/detail/DeviceStateDocument.h"

#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/TextConversion.h"
#include "platform/Time.h"

namespace coldra::detail {

namespace {

using Json = nlohmann::json;

// ReadSetting refuses this feature among the settings, because the document states the connection
// in a member of its own.
constexpr int kConnectionFeature = 421;

// Only JSON integers pass, so 2.0 is refused. The number is compared as a long long before
// narrowing: 2147483648 is refused instead of turning into a negative int.
std::optional<int> WholeNumber(const Json& value, long long lowest) {
  if (!value.is_number_integer()) return std::nullopt;
  const long long number = value.get<long long>();
  if (number < lowest || number > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(number);
}

// An entry has exactly two members, "id" and one that names the kind and holds the value. {"id":
// 7, "integer": -3} gives feature 7, the integer kind and number -3.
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
      // Booleans share the number field with options and integers, so kind must be read to
      // interpret it.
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

std::optional<CQString> Text(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  return CQString(platform::Utf8ToUtf16(value.get<std::string>()));
}

// {"tag": text, "outcome": value number}, both required.
std::optional<EndedDeviceJob> ReadEndedJob(const Json& entry) {
  // A size of 2 with both names present rules out additional members.
  if (!entry.is_object() || entry.size() != 2 || !entry.contains("tag") || !entry.contains("outcome")) {
    return std::nullopt;
  }
  const std::optional<CQString> tag = Text(entry["tag"]);
  const std::optional<int> outcome = WholeNumber(entry["outcome"], 1);
  if (!tag || !outcome) return std::nullopt;
  return EndedDeviceJob{*tag, *outcome};
}

// "YYYY-MM-DDTHH:MM:SSZ", a UTC time.
std::optional<FILETIME> UtcDateTime(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string text = value.get<std::string>();
  SYSTEMTIME fields{};
  unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char zone = 0;
  int used = 0;
  // The widths in the format are only upper limits, so the length of 20 and the count from %n
  // together make sure that the whole text was used. %n is not counted in the result:
  // "2024-03-05T06:07:08Z" gives 7 conversions, zone 'Z' and used 20.
  if (text.size() != 20 || std::sscanf(text.c_str(), "%4u-%2u-%2uT%2u:%2u:%2u%c%n", &year, &month, &day, &hour,
                                       &minute, &second, &zone, &used) != 7 ||
      zone != 'Z' || used != 20) {
    return std::nullopt;
  }
  fields.wYear = static_cast<WORD>(year);
  fields.wMonth = static_cast<WORD>(month);
  fields.wDay = static_cast<WORD>(day);
  fields.wHour = static_cast<WORD>(hour);
  fields.wMinute = static_cast<WORD>(minute);
  fields.wSecond = static_cast<WORD>(second);
  FILETIME time{};
  // sscanf does not check ranges, so a month of 13 gets this far; fields the conversion refuses
  // make the value invalid.
  if (!SystemTimeToFileTime(&fields, &time)) return std::nullopt;
  return time;
}

// Reads one member into its field; false for a value of the wrong type.
template <typename T, typename Read>
bool Member(const Json& value, std::optional<T>& field, Read read) {
  field = read(value);
  return field.has_value();
}

// An empty array is valid and gives an empty list, which differs from nullopt; one bad entry
// refuses the whole list.
std::optional<std::vector<int>> OptionList(const Json& value) {
  if (!value.is_array()) return std::nullopt;
  std::vector<int> options;
  for (const Json& entry : value) {
    const std::optional<int> option = WholeNumber(entry, 1);
    if (!option) return std::nullopt;
    options.push_back(*option);
  }
  return options;
}

// Together with Integer, gives WholeNumber the one-argument form that Member calls: option values
// start at 1, while Integer also takes 0 and negative numbers.
std::optional<int> OptionValue(const Json& value) { return WholeNumber(value, 1); }
std::optional<int> Integer(const Json& value) { return WholeNumber(value, std::numeric_limits<int>::min()); }

// No member is required, so {} gives a job with all the fields read here unset. A member that is
// present must be valid.
std::optional<DeviceJob> ReadJob(const Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  DeviceJob job;
  for (const auto& [name, value] : entry.items()) {
    // Stays false when no name below matches, so one test catches both unknown members and bad
    // values.
    bool read = false;
    if (name == "id") read = Member(value, job.id, Integer);
    else if (name == "name") read = Member(value, job.name, Text);
    else if (name == "owner") read = Member(value, job.owner, Text);
    else if (name == "state") read = Member(value, job.state, OptionValue);
    else if (name == "reasons") read = Member(value, job.reasons, OptionList);
    else if (name == "detail") read = Member(value, job.detail, Text);
    else if (name == "tag") read = Member(value, job.tag, Text);
    else if (name == "pages") read = Member(value, job.pages, Integer);
    else if (name == "submitted") read = Member(value, job.submitted, UtcDateTime);
    else if (name == "completed") read = Member(value, job.completed, UtcDateTime);
    if (!read) return std::nullopt;
  }
  return job;
}

// Follows ReadJob's pattern: members may be missing, but not unknown or malformed.
std::optional<DeviceAlert> ReadAlert(const Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  DeviceAlert alert;
  for (const auto& [name, value] : entry.items()) {
    bool read = false;
    if (name == "title") read = Member(value, alert.title, Text);
    else if (name == "description") read = Member(value, alert.description, Text);
    else if (name == "severity") read = Member(value, alert.severity, OptionValue);
    else if (name == "help") read = Member(value, alert.help, Text);
    else if (name == "kind") read = Member(value, alert.kind, OptionValue);
    if (!read) return std::nullopt;
  }
  return alert;
}

// An array of entries, each read by read; false at the first mistake.
template <typename T, typename Read>
bool Entries(const Json& value, std::vector<T>& into, Read read) {
  // On a mistake, into keeps the entries read so far; the callers then drop the whole state. Order
  // and duplicates are kept.
  if (!value.is_array()) return false;
  for (const Json& entry : value) {
    std::optional<T> item = read(entry);
    if (!item) return false;
    into.push_back(std::move(*item));
  }
  return true;
}

// Each contains test must precede its lookup, since operator[] on a const Json requires the key to
// exist.
bool Document(const Json& document) {
  return document.is_object() && document.contains("format") && document["format"] == "qelvo-scripted-device" &&
         document.contains("formatVersion") && document["formatVersion"] == 1;
}

// Two missing times are equal, a missing and a present one are not. FILETIME has no == of its own,
// so the numeric values are compared.
bool SameTime(const std::optional<FILETIME>& first, const std::optional<FILETIME>& second) {
  if (first.has_value() != second.has_value()) return false;
  return !first || platform::FileTimeValue(*first) == platform::FileTimeValue(*second);
}

}  // namespace

// Compares field by field, with SameTime for the times; a field added to DeviceJob must be added
// here too.
bool DeviceJob::operator==(const DeviceJob& other) const {
  return id == other.id && name == other.name && owner == other.owner && state == other.state &&
         reasons == other.reasons && detail == other.detail && tag == other.tag && pages == other.pages &&
         SameTime(submitted, other.submitted) && SameTime(completed, other.completed);
}

std::optional<int> ParseCancelAnswerDocument(std::string_view body) {
  // With exceptions turned off, malformed JSON comes back as a discarded value, which is tested
  // before anything else.
  const Json document = Json::parse(body, nullptr, false);
  // Size 3 allows just the two header members and "result".
  if (document.is_discarded() || !Document(document) || document.size() != 3 || !document.contains("result")) {
    return std::nullopt;
  }
  return Integer(document["result"]);
}

std::optional<DeviceState> ParseDeviceStateDocument(std::string_view body) {
  const Json document = Json::parse(body, nullptr, false);
  if (document.is_discarded() || !Document(document)) return std::nullopt;
  DeviceState state;
  for (const auto& [name, value] : document.items()) {
    // Already checked by Document; skipped here so that the final else does not refuse them as
    // unknown.
    if (name == "format" || name == "formatVersion") continue;
    if (name == "connection") {
      // Accepts 8200 to 8203: WholeNumber tests the lower end, the next line the upper.
      const std::optional<int> connection = WholeNumber(value, 8200);
      if (!connection || *connection > 8203) return std::nullopt;
      state.connection = *connection;
    } else if (name == "tracksJobs") {
      if (!value.is_boolean()) return std::nullopt;
      state.tracksJobs = value.get<bool>();
    } else if (name == "settings") {
      if (!Entries(value, state.settings, ReadSetting)) return std::nullopt;
    } else if (name == "endedJobs") {
      if (!Entries(value, state.endedJobs, ReadEndedJob)) return std::nullopt;
    } else if (name == "jobs") {
      if (!Entries(value, state.jobs, ReadJob)) return std::nullopt;
    } else if (name == "alerts") {
      if (!Entries(value, state.alerts, ReadAlert)) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return state;
}

}  // namespace coldra::detail
