/*
 * Keeps each printer's definition as a sectioned text file in a folder of its own, and converts
 * between that file and a PrinterDefinition. Reading is strict: an unknown key, section or failure
 * makes the whole file invalid, and the caller's record is filled only after everything parsed.
 * Writing produces the same sections from the record, so the parse and format helpers come in
 * pairs that must change together. Lookup tries the folder derived from the name first and then
 * scans the others, trusting the name inside the file over the folder's name. Listing passes over
 * folders whose definition cannot be read.
 */
#include "platform/PrinterDefinition.h"

#include <algorithm>
#include <string_view>

#include "platform/AsciiText.h"
#include "platform/MachineDirectory.h"
#include "platform/PrinterTextFile.h"
#include "platform/PrinterTextFileStore.h"
#include "platform/PrinterTypedValue.h"
#include "platform/RegistryFileStore.h"
#include "platform/RegistryNames.h"
#include "platform/SpoolerPrinters.h"
#include "platform/TextConversion.h"

namespace platform {
namespace {

constexpr const char* kDefinitionFile = "printer.def";
// The trailing space is part of the prefix: the key path starts right after it, and a section
// called just "PrinterData" is refused as unknown.
constexpr const char* kDataSectionPrefix = "PrinterData ";

struct AttributeName {
  const char* name;
  DWORD bit;
};
// Shared by ParseAttributes and FormatAttributes, so a name written from here can be read back.
// The table's order is the order of the names in the output.
constexpr AttributeName kAttributeNames[] = {
    {"QUEUED", PRINTER_ATTRIBUTE_QUEUED},       {"DIRECT", PRINTER_ATTRIBUTE_DIRECT},
    {"DEFAULT", PRINTER_ATTRIBUTE_DEFAULT},     {"SHARED", PRINTER_ATTRIBUTE_SHARED},
    {"NETWORK", PRINTER_ATTRIBUTE_NETWORK},     {"HIDDEN", PRINTER_ATTRIBUTE_HIDDEN},
    {"LOCAL", PRINTER_ATTRIBUTE_LOCAL},         {"ENABLE_DEVQ", PRINTER_ATTRIBUTE_ENABLE_DEVQ},
    {"KEEPPRINTEDJOBS", PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS},
    {"DO_COMPLETE_FIRST", PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST},
    {"WORK_OFFLINE", PRINTER_ATTRIBUTE_WORK_OFFLINE}, {"ENABLE_BIDI", PRINTER_ATTRIBUTE_ENABLE_BIDI},
    {"RAW_ONLY", PRINTER_ATTRIBUTE_RAW_ONLY},   {"PUBLISHED", PRINTER_ATTRIBUTE_PUBLISHED},
};

using ascii::Trim;

// Takes either one number or names joined by "|", such as "SHARED | LOCAL", with spaces around the
// names ignored. Names must match in case. On an unknown name attributes may already hold some
// bits, so the caller has to discard it, as ReadPrinterDefinition does with its whole record.
bool ParseAttributes(std::string_view value, DWORD& attributes) {
  if (auto number = ParseTextNumber(value, 0xFFFFFFFFu)) {
    attributes = static_cast<DWORD>(*number);
    return true;
  }
  attributes = 0;
  while (!value.empty()) {
    std::size_t bar = value.find('|');
    std::string_view name = Trim(value.substr(0, bar));
    // After the last name there is no bar, and the empty rest ends the loop.
    value = bar == std::string_view::npos ? std::string_view() : value.substr(bar + 1);
    bool found = false;
    for (const auto& entry : kAttributeNames) {
      if (name == entry.name) {
        attributes |= entry.bit;
        found = true;
      }
    }
    if (!found) return false;
  }
  return true;
}

std::string FormatAttributes(DWORD attributes) {
  std::string out;
  DWORD named = 0;
  for (const auto& entry : kAttributeNames) {
    if (attributes & entry.bit) {
      if (!out.empty()) out += " | ";
      out += entry.name;
      named |= entry.bit;
    }
  }
  // One bit without a name turns the whole value into a number, because a list of names would
  // silently drop that bit. Zero has no names to list and is written as a number too.
  if (named != attributes || out.empty()) return FormatHexNumber(attributes, 8);
  return out;
}

// Each matching line sets its field and answers true in one statement, the assignment's value
// being the result. Fields set by earlier lines stay, so several WritePrinter lines can combine,
// for example a short write with a slow one.
bool ParseFailure(std::string_view key, std::string_view value, SpoolerFailureSettings& failures) {
  value = Trim(value);
  if (key == "OpenPrinter" && value == "access-denied") return failures.denyOpenPrinter = true;
  if (key == "Administer" && value == "access-denied") return failures.denyAdminister = true;
  if (key == "SetPrinterData" && value == "access-denied") return failures.denySetPrinterData = true;
  if (key == "SetJob" && value == "access-denied") return failures.denySetJob = true;
  if (key == "StartDocPrinter" && value == "access-denied") return failures.denyStartDocPrinter = true;
  if (key != "WritePrinter") return false;
  if (value == "write-fault") return failures.writeFault = true;
  // The remaining forms are a word and a number: "write-fault-after 4096" splits into the kind and
  // 4096. A word without a number is refused.
  std::size_t space = value.find(' ');
  if (space == std::string_view::npos) return false;
  auto bytes = ParseTextNumber(value.substr(space + 1), 0xFFFFFFFFu);
  if (!bytes) return false;
  std::string_view kind = value.substr(0, space);
  if (kind == "write-fault-after") {
    failures.writeFaultAfterBytes = static_cast<DWORD>(*bytes);
    return true;
  }
  // A limit of 0 is refused here, while write-fault-after accepts 0.
  if (kind == "short-write" && *bytes > 0) {
    failures.shortWriteLimit = static_cast<DWORD>(*bytes);
    return true;
  }
  if (kind == "slow-logged") {
    failures.slowWriteMilliseconds = static_cast<DWORD>(*bytes);
    return true;
  }
  return false;
}

void AddFailures(TextFile& file, const SpoolerFailureSettings& failures) {
  // With no failure set the section is left out altogether. The keys and words below must stay the
  // ones ParseFailure compares with, or the written file would be refused on the next read.
  if (!failures.Any()) return;
  TextFileSection& section = file.AddSection("Failures");
  if (failures.denyOpenPrinter) section.Add("OpenPrinter", "access-denied");
  if (failures.denyAdminister) section.Add("Administer", "access-denied");
  if (failures.denySetPrinterData) section.Add("SetPrinterData", "access-denied");
  if (failures.denySetJob) section.Add("SetJob", "access-denied");
  if (failures.denyStartDocPrinter) section.Add("StartDocPrinter", "access-denied");
  if (failures.writeFault) section.Add("WritePrinter", "write-fault");
  if (failures.writeFaultAfterBytes) {
    section.Add("WritePrinter", "write-fault-after " + std::to_string(*failures.writeFaultAfterBytes));
  }
  if (failures.shortWriteLimit) section.Add("WritePrinter", "short-write " + std::to_string(*failures.shortWriteLimit));
  if (failures.slowWriteMilliseconds) {
    section.Add("WritePrinter", "slow-logged " + std::to_string(*failures.slowWriteMilliseconds));
  }
}

// Adds the sections of one key of printer data and of its subkeys.
void AddDataSections(TextFile& file, const registry::RegistryKeyNode& key, const std::u16string& path) {
  // The root has an empty path and gets no section, as the reader refuses one without a key path.
  // A key that holds only subkeys is skipped as well, since reading "A\B" creates A on the way. An
  // empty key without subkeys does get a section, or it would be lost.
  if (!path.empty() && (!key.Values().empty() || key.Subkeys().empty())) {
    TextFileSection& section = file.AddSection(kDataSectionPrefix + Utf16ToUtf8(path));
    for (const auto& value : key.Values()) {
      // The unnamed value is written as "" (a bare @ also names it on input).
      section.Add(Utf16ToUtf8(value.name), FormatTypedValue(value.type, value.data));
    }
  }
  for (const auto& subkey : key.Subkeys()) {
    AddDataSections(file, *subkey, path.empty() ? subkey->Name() : path + u"\\" + subkey->Name());
  }
}

bool HasControlCharacters(std::u16string_view text) {
  // The reader and the writer both apply this test to the printer's name, so a name that can be
  // stored is not refused later for its characters.
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; });
}

}  // namespace

std::filesystem::path PrinterFolder(std::u16string_view printerName) {
  // A std::runtime_error from PrintersFolder passes through to the caller; WritePrinterDefinition
  // catches it.
  return PrintersFolder() / EncodeNameComponent(printerName);
}

DWORD ReadPrinterDefinition(const std::filesystem::path& file, PrinterDefinition& definition, std::string* message) {
  TextFile text;
  std::string parseError;
  if (DWORD error = ReadTextFile(file, text, parseError); error != ERROR_SUCCESS) {
    // Only malformed text gets a message built from parseError; other errors, such as a missing
    // file, go back unchanged.
    return error == ERROR_INVALID_DATA ? InvalidTextFile(message, file, 0, parseError) : error;
  }
  // Everything is gathered here and moved to the caller at the end, so a failure part way leaves
  // definition untouched.
  PrinterDefinition parsed;
  const TextFileSection* printer = text.FindSection("Printer");
  if (!printer) return InvalidTextFile(message, file, 0, "no [Printer] section");
  for (const auto& entry : printer->entries) {
    // Decoding runs for each entry, so badly formed text is refused even under Format, Attributes
    // and Priority, which then work on the raw value.
    auto textValue = DecodeTextValue(entry.value);
    if (!textValue) return InvalidTextFile(message, file, entry.line, "bad text");
    const std::string& key = entry.key;
    if (key == "Format") {
      if (entry.value != "1") return InvalidTextFile(message, file, entry.line, "unknown format " + entry.value);
    } else if (key == "Name") {
      parsed.name = *textValue;
    } else if (key == "Port") {
      parsed.port = *textValue;
    } else if (key == "Driver") {
      parsed.driver = *textValue;
    } else if (key == "Attributes") {
      if (!ParseAttributes(entry.value, parsed.attributes)) {
        return InvalidTextFile(message, file, entry.line, "bad attributes");
      }
    } else if (key == "ShareName") {
      parsed.shareName = *textValue;
    } else if (key == "Comment") {
      parsed.comment = *textValue;
    } else if (key == "Location") {
      parsed.location = *textValue;
    } else if (key == "Datatype") {
      parsed.datatype = *textValue;
    } else if (key == "PrintProcessor") {
      parsed.printProcessor = *textValue;
    } else if (key == "SeparatorFile") {
      parsed.separatorFile = *textValue;
    } else if (key == "Priority") {
      auto priority = ParseTextNumber(entry.value, 99);
      if (!priority || *priority < 1) return InvalidTextFile(message, file, entry.line, "priority must be 1 to 99");
      parsed.priority = static_cast<DWORD>(*priority);
    } else {
      return InvalidTextFile(message, file, entry.line, "unknown key " + key);
    }
  }
  // This has to wait until the loop is done, as keys may come in any order. A missing key has no
  // line of its own, so the section's line is reported.
  if (parsed.name.empty() || parsed.port.empty() || parsed.driver.empty()) {
    return InvalidTextFile(message, file, printer->line, "Name, Port and Driver are required");
  }
  if (HasControlCharacters(parsed.name)) {
    return InvalidTextFile(message, file, printer->line, "control characters in Name");
  }

  // A second pass over the whole file takes the remaining sections, wherever they stand relative
  // to [Printer].
  for (const auto& section : text.sections) {
    if (section.name.rfind(kDataSectionPrefix, 0) == 0) {
      std::u16string keyPath = Utf8ToUtf16(section.name.substr(std::string_view(kDataSectionPrefix).size()));
      std::vector<std::u16string> components;
      if (registry::SplitKeyPath(keyPath.c_str(), components) != ERROR_SUCCESS || components.empty()) {
        return InvalidTextFile(message, file, section.line, "bad printer data key");
      }
      registry::RegistryKeyNode* key = &parsed.printerData;
      for (const auto& name : components) {
        registry::RegistryKeyNode* next = key->FindSubkey(name);
        // Missing parents are created along the way and existing keys reused, so the section for
        // "A\B" may come before or after the one for "A".
        key = next ? next : &key->AddSubkey(name);
      }
      for (const auto& entry : section.entries) {
        DWORD type = 0;
        std::vector<BYTE> data;
        if (!ParseTypedValue(entry.value, type, data)) {
          return InvalidTextFile(message, file, entry.line, "bad typed value");
        }
        // Only a bare @ stands for the unnamed value; a quoted "@" is a value really called @.
        bool unnamed = entry.key == "@" && !entry.keyQuoted;
        std::u16string valueName = unnamed ? std::u16string() : Utf8ToUtf16(entry.key);
        // Since @ and "" both give the empty name, using the two under one key counts as a
        // duplicate. So does a name repeated in a second section for the same key.
        if (key->FindValue(valueName)) return InvalidTextFile(message, file, entry.line, "value given twice");
        key->SetValue(valueName, type, std::move(data));
      }
    } else if (section.name == "Failures") {
      for (const auto& entry : section.entries) {
        if (!ParseFailure(entry.key, entry.value, parsed.failures)) {
          return InvalidTextFile(message, file, entry.line, "unknown failure " + entry.key + " = " + entry.value);
        }
      }
    } else if (section.name != "Printer") {
      return InvalidTextFile(message, file, section.line, "unknown section [" + section.name + "]");
    }
  }
  definition = std::move(parsed);
  return ERROR_SUCCESS;
}

DWORD WritePrinterDefinition(const PrinterDefinition& definition) {
  // Checked before anything is built, since the name also decides the folder and the reader would
  // refuse such a file.
  if (definition.name.empty() || HasControlCharacters(definition.name)) return ERROR_INVALID_PRINTER_NAME;
  TextFile text;
  TextFileSection& printer = text.AddSection("Printer");
  printer.Add("Format", "1");
  printer.Add("Name", QuoteText(definition.name));
  printer.Add("Port", QuoteText(definition.port));
  printer.Add("Driver", QuoteText(definition.driver));
  printer.Add("Attributes", FormatAttributes(definition.attributes));
  // Optional texts are left out when empty; the reader then leaves the field at its default.
  if (!definition.shareName.empty()) printer.Add("ShareName", QuoteText(definition.shareName));
  if (!definition.comment.empty()) printer.Add("Comment", QuoteText(definition.comment));
  if (!definition.location.empty()) printer.Add("Location", QuoteText(definition.location));
  printer.Add("Datatype", QuoteText(definition.datatype));
  if (!definition.printProcessor.empty()) printer.Add("PrintProcessor", QuoteText(definition.printProcessor));
  printer.Add("Priority", std::to_string(definition.priority));
  if (!definition.separatorFile.empty()) printer.Add("SeparatorFile", QuoteText(definition.separatorFile));
  AddDataSections(text, definition.printerData, u"");
  AddFailures(text, definition.failures);
  std::filesystem::path folder;
  try {
    folder = PrinterFolder(definition.name);
  } catch (const std::runtime_error&) {
    return ERROR_PATH_NOT_FOUND;
  }
  // The folder must exist before the file is written into it; a failure here returns without
  // writing.
  if (DWORD error = EnsureStoreFolder(folder, false); error != ERROR_SUCCESS) return error;
  return WriteTextFile(folder / kDefinitionFile, text, "Printer definition");
}

DWORD FindPrinterDefinition(std::u16string_view printerName, PrinterDefinition& definition,
                            std::filesystem::path& folder) {
  if (printerName.empty()) return ERROR_INVALID_PRINTER_NAME;
  std::filesystem::path printers;
  try {
    printers = PrintersFolder();
  } catch (const std::runtime_error&) {
    return ERROR_INVALID_PRINTER_NAME;
  }
  DWORD readError = ERROR_SUCCESS;
  // Succeeds only when the file reads well and the name inside it matches; definition and folder
  // are set just then. readError keeps the outcome of the latest attempt, which tells an
  // unreadable file from one that holds another name.
  auto tryFolder = [&](const std::filesystem::path& candidate) {
    PrinterDefinition found;
    readError = ReadPrinterDefinition(candidate / kDefinitionFile, found);
    if (readError != ERROR_SUCCESS || !NamesEqual(found.name, printerName)) return false;
    definition = std::move(found);
    folder = candidate;
    return true;
  };
  // The usual case: the name as written is the folder's name. A definition
  // there that cannot be read is reported rather than passed over.
  if (tryFolder(printers / EncodeNameComponent(printerName))) return ERROR_SUCCESS;
  // A missing file or a different name inside goes on to the scan.
  if (readError == ERROR_INVALID_DATA) return ERROR_INVALID_DATA;
  // Otherwise look at every printer, as the name may differ in case.
  std::error_code error;
  // If the folder cannot be opened, the error_code form yields an empty range and the search ends
  // as an unknown printer. Unlike the first attempt, the scan skips definitions that cannot be
  // read.
  for (const auto& entry : std::filesystem::directory_iterator(printers, error)) {
    if (entry.is_directory(error) && tryFolder(entry.path())) return ERROR_SUCCESS;
  }
  return ERROR_INVALID_PRINTER_NAME;
}

std::vector<PrinterDefinition> ListPrinterDefinitions() {
  std::vector<PrinterDefinition> definitions;
  std::error_code error;
  std::filesystem::path printers;
  try {
    printers = PrintersFolder();
  } catch (const std::runtime_error&) {
    return definitions;
  }
  for (const auto& entry : std::filesystem::directory_iterator(printers, error)) {
    // A fresh record for each folder, because the previous one may have been moved into the list.
    PrinterDefinition definition;
    if (entry.is_directory(error) &&
        ReadPrinterDefinition(entry.path() / kDefinitionFile, definition) == ERROR_SUCCESS) {
      definitions.push_back(std::move(definition));
    }
  }
  // Directory iteration has no defined order, so sorting by name gives callers a stable list.
  std::sort(definitions.begin(), definitions.end(),
            [](const auto& a, const auto& b) { return CompareNames(a.name, b.name) < 0; });
  return definitions;
}

}  // namespace platform
