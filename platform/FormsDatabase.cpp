/*
 * Loads the forms from a text file into FormRecord values and writes them back. Reading falls back
 * to the built-in list when the file or its folder is missing. A change holds a file lock while it
 * reads the list, lets the caller's function edit it and writes the whole list out. FormatForms
 * and ParseForms must stay in step, because a single section that does not parse fails the entire
 * load.
 */
#include "platform/FormsDatabase.h"

#include <string_view>

#include "platform/Forms.h"
#include "platform/MachineDirectory.h"
#include "platform/PrinterTextFile.h"
#include "platform/PrinterTextFileStore.h"
#include "platform/RegistryFileStore.h"
#include "platform/RegistryNames.h"

namespace platform {
namespace {

struct FlagName {
  const char* name;
  DWORD flags;
};
// Used in both directions: ParseForm looks up the flags by name, FormatForms the name by flags.
constexpr FlagName kFlagNames[] = {{"USER", FORM_USER}, {"BUILTIN", FORM_BUILTIN}, {"PRINTER", FORM_PRINTER}};

// Reads exactly `count` numbers separated by spaces. "215900 279400" with a count of 2 fills
// out[0] and out[1]; a third number would be left over and fail the parse. On failure `out` may be
// partly filled.
bool ParseNumbers(std::string_view text, LONG* out, int count) {
  for (int i = 0; i < count; ++i) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    std::size_t end = text.find(' ');
    // The limit is the largest value a 32-bit LONG holds, so the cast below cannot overflow.
    auto number = ParseTextNumber(text.substr(0, end), 0x7FFFFFFF);
    if (!number) return false;
    out[i] = static_cast<LONG>(*number);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end);
  }
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text.empty();
}

// Needs the four entries looked up first; only Keyword is optional. Sizes are not checked for
// being positive, and the reserved standard forms, stored as 0 0, depend on that to load again.
bool ParseForm(const TextFileSection& section, FormRecord& form) {
  const TextFileEntry* name = section.Find("Name");
  const TextFileEntry* flags = section.Find("Flags");
  const TextFileEntry* size = section.Find("Size");
  const TextFileEntry* area = section.Find("ImageableArea");
  if (!name || !flags || !size || !area) return false;
  auto text = DecodeTextValue(name->value);
  if (!text || text->empty()) return false;
  form.name = *text;
  bool known = false;
  for (const auto& entry : kFlagNames) {
    if (flags->value == entry.name) {
      form.flags = entry.flags;
      known = true;
    }
  }
  // Elements 0 and 1 take the size, 2 to 5 the area.
  LONG numbers[6];
  if (!known || !ParseNumbers(size->value, numbers, 2) || !ParseNumbers(area->value, numbers + 2, 4)) return false;
  form.size = SIZEL{numbers[0], numbers[1]};
  form.imageableArea = RECTL{numbers[2], numbers[3], numbers[4], numbers[5]};
  if (const TextFileEntry* keyword = section.Find("Keyword")) {
    auto value = DecodeTextValue(keyword->value);
    if (!value || value->size() > kMaxFormKeywordLength) return false;
    for (char16_t unit : *value) {
      // The same range that AddFormW accepts, so the cast to char loses nothing.
      if (unit < 0x20 || unit > 0x7E) return false;
      form.keyword.push_back(static_cast<char>(unit));
    }
  }
  return true;
}

TextFile FormatForms(const std::vector<FormRecord>& forms) {
  TextFile text;
  text.AddSection("Forms").Add("Format", "1");
  for (const auto& form : forms) {
    TextFileSection& section = text.AddSection("Form");
    section.Add("Name", QuoteText(form.name));
    // Stands for flags that match no row of the table.
    std::string flags = "USER";
    for (const auto& entry : kFlagNames) {
      if (entry.flags == form.flags) flags = entry.name;
    }
    section.Add("Flags", flags);
    section.Add("Size", std::to_string(form.size.cx) + " " + std::to_string(form.size.cy));
    const RECTL& area = form.imageableArea;
    section.Add("ImageableArea", std::to_string(area.left) + " " + std::to_string(area.top) + " " +
                                     std::to_string(area.right) + " " + std::to_string(area.bottom));
    if (!form.keyword.empty()) section.Add("Keyword", QuoteText(std::u16string(form.keyword.begin(), form.keyword.end())));
  }
  return text;
}

DWORD ParseForms(const TextFile& text, std::vector<FormRecord>& forms) {
  const TextFileSection* header = text.FindSection("Forms");
  const TextFileEntry* format = header ? header->Find("Format") : nullptr;
  if (!format || format->value != "1") return ERROR_INVALID_DATA;
  // Collected apart and moved out at the end, so `forms` is unchanged when a section is refused.
  std::vector<FormRecord> parsed;
  for (const auto& section : text.sections) {
    if (section.name == "Forms") continue;
    FormRecord form;
    if (section.name != "Form" || !ParseForm(section, form)) return ERROR_INVALID_DATA;
    for (const auto& other : parsed) {
      if (NamesEqual(other.name, form.name)) return ERROR_INVALID_DATA;
    }
    parsed.push_back(std::move(form));
  }
  forms = std::move(parsed);
  return ERROR_SUCCESS;
}

// Takes no lock itself, so that ChangeForms can call it while holding one.
DWORD ReadFormsUnlocked(std::vector<FormRecord>& forms) {
  TextFile text;
  std::string parseError;
  DWORD error = ReadTextFile(FormsDatabaseFile(), text, parseError);
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    forms = BuiltInForms();
    return ERROR_SUCCESS;
  }
  if (error != ERROR_SUCCESS) return error;
  return ParseForms(text, forms);
}

}  // namespace

std::filesystem::path FormsDatabaseFile() { return FormsFolder() / "forms.def"; }

DWORD ReadForms(std::vector<FormRecord>& forms) {
  try {
    return ReadFormsUnlocked(forms);
  } catch (const std::runtime_error&) {
    return ERROR_PATH_NOT_FOUND;
  }
}

DWORD ChangeForms(const std::function<DWORD(std::vector<FormRecord>&)>& change) {
  try {
    std::filesystem::path folder = FormsFolder();
    // The folder must exist first, as the lock file is created inside it.
    if (DWORD error = EnsureStoreFolder(folder, false); error != ERROR_SUCCESS) return error;
    ExclusiveFileLock lock;
    if (DWORD error = lock.Acquire(folder / "forms.lock", 0644, FileOwnership::Any); error != ERROR_SUCCESS) {
      return error;
    }
    std::vector<FormRecord> forms;
    if (DWORD error = ReadFormsUnlocked(forms); error != ERROR_SUCCESS) return error;
    // An error from the change returns before the write, so the file stays as it was.
    if (DWORD error = change(forms); error != ERROR_SUCCESS) return error;
    return WriteTextFile(FormsDatabaseFile(), FormatForms(forms), "Forms database");
  } catch (const std::runtime_error&) {
    return ERROR_PATH_NOT_FOUND;
  }
}

}  // namespace platform
