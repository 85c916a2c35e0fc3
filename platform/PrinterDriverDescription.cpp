/*
 * Stores printer driver descriptions as text files with one [Driver] section, and reads them back.
 * Reading parses a file into a fresh record, checks each value, and hands the record over only
 * when the whole file is accepted. Writing checks the file names first and then lays out the same
 * keys. One table of text fields drives both directions, while dates and versions have paired
 * parse and format helpers. A lookup tries the file derived from the driver name first and then
 * searches the folder. Results are Win32 error codes.
 */
#include "platform/PrinterDriverDescription.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/MachineDirectory.h"
#include "platform/PrinterTextFile.h"
#include "platform/PrinterTextFileStore.h"
#include "platform/RegistryFileStore.h"
#include "platform/RegistryNames.h"
#include "platform/TextConversion.h"
#include "platform/Time.h"
#include "platform/WinError.h"

namespace platform {
namespace {

std::filesystem::path DescriptionsFolder() { return PrinterDriverDirectory() / "descriptions"; }

// A driver file is named by a plain file name inside the "3" folder.
bool IsPlainFileName(std::u16string_view name) {
  // The dot names hold no separator, so the character test below would let them pass, yet joined
  // to the "3" folder they name that folder or its parent.
  if (name == u"." || name == u"..") return false;
  return std::none_of(name.begin(), name.end(), [](char16_t c) { return c == u'/' || c == u'\\' || c < 0x20; });
}

bool ParseDate(std::string_view text, ULONGLONG& fileTime) {
  unsigned year = 0, month = 0, day = 0;
  char tail = 0;
  std::string copy(text);
  // The extra %c catches trailing text: "2024-05-07" converts three items and passes,
  // "2024-05-07x" converts four and is refused.
  if (std::sscanf(copy.c_str(), "%4u-%2u-%2u%c", &year, &month, &day, &tail) != 3) return false;
  SYSTEMTIME date{static_cast<WORD>(year), static_cast<WORD>(month), 0, static_cast<WORD>(day), 0, 0, 0, 0};
  FILETIME converted{};
  // The scan only limits the digits; whether such a month and day exist is left to this
  // conversion.
  if (!SystemTimeToFileTime(&date, &converted)) return false;
  fileTime = FileTimeValue(converted);
  return true;
}

std::string FormatDate(ULONGLONG fileTime) {
  FILETIME value = MakeFileTime(fileTime);
  SYSTEMTIME date{};
  if (!FileTimeToSystemTime(&value, &date)) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", date.wYear, date.wMonth, date.wDay);
  return text;
}

bool ParseVersion(std::string_view text, ULONGLONG& version) {
  unsigned parts[4] = {};
  char tail = 0;
  std::string copy(text);
  if (std::sscanf(copy.c_str(), "%u.%u.%u.%u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4) {
    return false;
  }
  version = 0;
  for (unsigned part : parts) {
    // A larger part would spill into the bits of the part before it. On this return version may
    // already hold some parts, which is harmless because ParseDescription then drops its whole
    // record.
    if (part > 0xFFFF) return false;
    version = (version << 16) | part;
  }
  return true;
}

// The reverse of ParseVersion. The top part needs no mask, since the shift by 48 leaves only 16
// bits.
std::string FormatVersion(ULONGLONG version) {
  return std::to_string(version >> 48) + "." + std::to_string((version >> 32) & 0xFFFF) + "." +
         std::to_string((version >> 16) & 0xFFFF) + "." + std::to_string(version & 0xFFFF);
}

// Ties a key in the file to a member of the description. With fileName set, the value must be
// empty or a plain file name, both when reading and when writing.
struct TextField {
  const char* key;
  std::u16string PrinterDriverDescription::*field;
  bool fileName;
};
// A text field added here is both read and written without further code. The order of the rows is
// the order of the lines in a written file.
constexpr TextField kTextFields[] = {
    {"Name", &PrinterDriverDescription::name, false},
    {"Environment", &PrinterDriverDescription::environment, false},
    {"DriverPath", &PrinterDriverDescription::driverPath, true},
    {"DataFile", &PrinterDriverDescription::dataFile, true},
    {"ConfigFile", &PrinterDriverDescription::configFile, true},
    {"HelpFile", &PrinterDriverDescription::helpFile, true},
    {"Monitor", &PrinterDriverDescription::monitor, false},
    {"DefaultDataType", &PrinterDriverDescription::defaultDataType, false},
    {"Manufacturer", &PrinterDriverDescription::manufacturer, false},
    {"OEMUrl", &PrinterDriverDescription::oemUrl, false},
    {"HardwareID", &PrinterDriverDescription::hardwareId, false},
    {"Provider", &PrinterDriverDescription::provider, false},
};

DWORD ParseDescription(const std::filesystem::path& file, PrinterDriverDescription& description,
                       std::string* message) {
  TextFile text;
  std::string parseError;
  if (DWORD error = ReadTextFile(file, text, parseError); error != ERROR_SUCCESS) {
    // Only a malformed file gets a message. Other errors pass through unchanged, so
    // ReadPrinterDriverDescription can tell a broken file from one it could not read.
    return error == ERROR_INVALID_DATA ? InvalidTextFile(message, file, 0, parseError) : error;
  }
  const TextFileSection* driver = text.FindSection("Driver");
  // Any second section makes the file invalid, not just a missing [Driver].
  if (!driver || text.sections.size() != 1) return InvalidTextFile(message, file, 0, "expected one [Driver] section");
  // Values gather in a local record, so the caller's description stays untouched if a later line
  // is refused.
  PrinterDriverDescription parsed;
  for (const auto& entry : driver->entries) {
    const TextField* field = nullptr;
    for (const auto& candidate : kTextFields) {
      if (entry.key == candidate.key) field = &candidate;
    }
    if (field) {
      auto value = DecodeTextValue(entry.value);
      if (!value) return InvalidTextFile(message, file, entry.line, "bad text");
      if (field->fileName && !value->empty() && !IsPlainFileName(*value)) {
        return InvalidTextFile(message, file, entry.line, "a driver file must be a plain file name");
      }
      parsed.*field->field = *value;
    } else if (entry.key == "Format") {
      // A Format line must say 1, but a file without the line is accepted.
      if (entry.value != "1") return InvalidTextFile(message, file, entry.line, "unknown format " + entry.value);
    } else if (entry.key == "DependentFiles" || entry.key == "PreviousNames") {
      auto list = DecodeTextList(entry.value);
      if (!list) return InvalidTextFile(message, file, entry.line, "bad list");
      if (entry.key == "DependentFiles") {
        if (!std::all_of(list->begin(), list->end(), IsPlainFileName)) {
          return InvalidTextFile(message, file, entry.line, "a driver file must be a plain file name");
        }
        parsed.dependentFiles = *list;
      } else {
        parsed.previousNames = *list;
      }
    } else if (entry.key == "Version") {
      auto version = ParseTextNumber(entry.value, 0xFFFFFFFFu);
      if (!version) return InvalidTextFile(message, file, entry.line, "bad version");
      parsed.version = static_cast<DWORD>(*version);
    } else if (entry.key == "DriverDate") {
      if (!ParseDate(entry.value, parsed.driverDate)) {
        return InvalidTextFile(message, file, entry.line, "expected YYYY-MM-DD");
      }
    } else if (entry.key == "DriverVersion") {
      if (!ParseVersion(entry.value, parsed.driverVersion)) {
        return InvalidTextFile(message, file, entry.line, "expected a.b.c.d");
      }
    } else if (entry.key == "Capabilities") {
      auto bits = ParseTextNumber(entry.value, ~0ull);
      if (!bits) return InvalidTextFile(message, file, entry.line, "bad capability bits");
      parsed.capabilities = *bits;
    } else if (entry.key == "InstallationState") {
      auto state = ParseTextNumber(entry.value, 0xFFFFFFFFu);
      if (!state) return InvalidTextFile(message, file, entry.line, "bad installation state");
      parsed.installationState = static_cast<DWORD>(*state);
    } else {
      // Unknown keys are errors, so a misspelt key is reported with its line and not silently
      // dropped.
      return InvalidTextFile(message, file, entry.line, "unknown key " + entry.key);
    }
  }
  // Can only be checked after the loop, since Name may stand on any line or be absent or empty.
  if (parsed.name.empty()) return InvalidTextFile(message, file, driver->line, "Name is required");
  description = std::move(parsed);
  return ERROR_SUCCESS;
}

}  // namespace

std::filesystem::path PrinterDriverFilesFolder() { return PrinterDriverDirectory() / "3"; }

std::filesystem::path PrinterDriverFilePath(std::u16string_view fileName) {
  return PrinterDriverFilesFolder() / Utf16ToUtf8(fileName);
}

std::filesystem::path PrinterDriverDescriptionFile(std::u16string_view driverName) {
  // The name is encoded before it becomes a file name; the ".driver" ending is what the folder
  // search looks for.
  return DescriptionsFolder() / (EncodeNameComponent(driverName) + ".driver");
}

DWORD ReadPrinterDriverDescription(std::u16string_view driverName, PrinterDriverDescription& description,
                                   std::string* message) {
  try {
    auto tryFile = [&](const std::filesystem::path& file, DWORD& error) {
      PrinterDriverDescription found;
      error = ParseDescription(file, found, message);
      // The Name inside the file decides, not the file's own name, so a file that parses but
      // describes another driver is no match.
      if (error != ERROR_SUCCESS || !NamesEqual(found.name, driverName)) return false;
      description = std::move(found);
      return true;
    };
    DWORD error = ERROR_SUCCESS;
    if (tryFile(PrinterDriverDescriptionFile(driverName), error)) return ERROR_SUCCESS;
    // A malformed file under the exact name ends the lookup, so its error is not hidden by the
    // search below.
    if (error == ERROR_INVALID_DATA) return error;
    // The name may differ in case from the one the file was made for.
    std::error_code listError;
    // With listError given, a missing folder yields an empty listing and the result is an unknown
    // driver. Files that cannot be parsed are passed over, so one broken description does not
    // block the others.
    for (const auto& entry : std::filesystem::directory_iterator(DescriptionsFolder(), listError)) {
      DWORD ignored = ERROR_SUCCESS;
      if (entry.path().extension() == ".driver" && tryFile(entry.path(), ignored)) return ERROR_SUCCESS;
    }
    return ERROR_UNKNOWN_PRINTER_DRIVER;
  } catch (const std::runtime_error&) {
    return ERROR_UNKNOWN_PRINTER_DRIVER;
  }
}

DWORD WritePrinterDriverDescription(const PrinterDriverDescription& description) {
  // The checks mirror those of ParseDescription and run before any folder or file is touched.
  if (description.name.empty()) return ERROR_INVALID_PARAMETER;
  for (const auto& field : kTextFields) {
    const std::u16string& value = description.*field.field;
    if (field.fileName && !value.empty() && !IsPlainFileName(value)) return ERROR_INVALID_PARAMETER;
  }
  if (!std::all_of(description.dependentFiles.begin(), description.dependentFiles.end(), IsPlainFileName)) {
    return ERROR_INVALID_PARAMETER;
  }
  TextFile text;
  TextFileSection& driver = text.AddSection("Driver");
  driver.Add("Format", "1");
  for (const auto& field : kTextFields) driver.Add(field.key, QuoteText(description.*field.field));
  driver.Add("Version", std::to_string(description.version));
  driver.Add("DependentFiles", QuoteTextList(description.dependentFiles));
  driver.Add("PreviousNames", QuoteTextList(description.previousNames));
  // A zero date gets no line, because zero stands for no date here.
  if (description.driverDate) driver.Add("DriverDate", FormatDate(description.driverDate));
  driver.Add("DriverVersion", FormatVersion(description.driverVersion));
  // Sixteen hex digits cover all 64 capability bits.
  driver.Add("Capabilities", FormatHexNumber(description.capabilities, 16));
  driver.Add("InstallationState", std::to_string(description.installationState));
  try {
    if (DWORD error = EnsureStoreFolder(DescriptionsFolder(), false); error != ERROR_SUCCESS) return error;
    // The "3" folder is made along with the description, ready for the driver's modules to be
    // copied in.
    if (DWORD error = EnsureStoreFolder(PrinterDriverFilesFolder(), false); error != ERROR_SUCCESS) return error;
    // This is the same path ReadPrinterDriverDescription tries first, so a lookup with the exact
    // name needs no search.
    return WriteTextFile(PrinterDriverDescriptionFile(description.name), text, "Printer driver description");
  } catch (const std::runtime_error&) {
    return ERROR_PATH_NOT_FOUND;
  }
}

}  // namespace platform
