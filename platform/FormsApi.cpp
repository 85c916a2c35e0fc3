// The Win32 forms calls over the forms database.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/Forms.h"
#include "platform/FormsDatabase.h"
#include "platform/PrinterBufferPacker.h"
#include "platform/PrinterHandle.h"
#include "platform/RegistryNames.h"

using platform::FormRecord;
using platform::PrinterBufferPacker;

namespace {

// Sets the last error and hands back FALSE, so a call can fail in one return statement.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Any printer handle, or the print server's, reaches the machine's forms.
bool ValidHandle(HANDLE handle) { return platform::LookupPrinterHandle(handle) != nullptr; }

// The level 1 record. The name pointer comes from the packer and not from form.name, because the
// FormRecord list belongs to the API call and is gone once that call returns.
void FillForm(PrinterBufferPacker& packer, FORM_INFO_1W& info, const FormRecord& form) {
  info.Flags = form.flags;
  info.pName = packer.String(form.name);
  info.Size = form.size;
  info.ImageableArea = form.imageableArea;
}

void FillForm(PrinterBufferPacker& packer, FORM_INFO_2W& info, const FormRecord& form) {
  info.Flags = form.flags;
  info.pName = packer.String(form.name);
  info.Size = form.size;
  info.ImageableArea = form.imageableArea;
  const std::string keyword = form.keyword;
  std::vector<BYTE> keywordBytes(keyword.begin(), keyword.end());
  // The vector built from the string's range has no terminator, so it is added by hand. An empty
  // keyword is thus packed as a single zero byte, which reads as an empty string.
  keywordBytes.push_back(0);
  info.pKeyword = reinterpret_cast<LPCSTR>(packer.Bytes(keywordBytes));
  info.StringType = STRING_NONE;
  info.pMuiDll = nullptr;
  info.dwResourceId = 0;
  info.pDisplayName = nullptr;
  info.wLangId = 0;
}

// Packs the forms at the level asked for (1 or 2).
BOOL PackForms(DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, const std::vector<const FormRecord*>& forms) {
  // Overload resolution on the type of `info` picks the FillForm for the level, so both branches
  // below share this lambda.
  auto pack = [&](auto& info, PrinterBufferPacker& packer, std::size_t i) { FillForm(packer, info, *forms[i]); };
  if (level == 1) {
    return platform::PackPrinterRecords<FORM_INFO_1W>(
        buffer, size, needed, forms.size(),
        [&](PrinterBufferPacker& packer, FORM_INFO_1W& info, std::size_t i) { pack(info, packer, i); });
  }
  // Every level other than 1 ends up here, so callers must have refused levels outside 1 and 2
  // beforehand.
  return platform::PackPrinterRecords<FORM_INFO_2W>(
      buffer, size, needed, forms.size(),
      [&](PrinterBufferPacker& packer, FORM_INFO_2W& info, std::size_t i) { pack(info, packer, i); });
}

// The keyword of a new form at level 2; false when it is not printable
// ASCII of at most kMaxFormKeywordLength characters.
bool TakeKeyword(LPCSTR pKeyword, std::string& keyword) {
  // A null keyword is accepted and leaves `keyword` empty, the same result as an empty string.
  if (pKeyword == nullptr) return true;
  for (const char* p = pKeyword; *p != 0; ++p) {
    // The length is tested before the character is added, so 63 characters pass and a 64th fails.
    // Bytes from 0x80 up are refused whether char is signed (they are negative, below 0x20) or
    // unsigned (above 0x7E).
    if (keyword.size() == platform::kMaxFormKeywordLength || *p < 0x20 || *p > 0x7E) return false;
    keyword.push_back(*p);
  }
  return true;
}

// Answers the first rule a new form breaks, or ERROR_SUCCESS. FORM_BUILTIN is refused here, since
// DeleteFormW could never remove a form added with that flag.
DWORD CheckNewForm(const FORM_INFO_1W& form) {
  if (form.Flags != FORM_USER && form.Flags != FORM_PRINTER) return ERROR_INVALID_PARAMETER;
  if (!form.pName || !*form.pName) return ERROR_INVALID_FORM_NAME;
  std::u16string_view name(form.pName);
  if (std::any_of(name.begin(), name.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; })) {
    return ERROR_INVALID_FORM_NAME;
  }
  const RECTL& area = form.ImageableArea;
  // Edges may touch: a size of 210000 by 297000 with the area 0 0 210000 297000 passes, while a
  // right edge of 210001 fails. An area of no width or height, with left equal to right for
  // example, is accepted too.
  if (form.Size.cx <= 0 || form.Size.cy <= 0 || area.left < 0 || area.top < 0 || area.right > form.Size.cx ||
      area.bottom > form.Size.cy || area.left > area.right || area.top > area.bottom) {
    return ERROR_INVALID_FORM_SIZE;
  }
  return ERROR_SUCCESS;
}

}  // namespace

BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (!ValidHandle(hPrinter)) return FALSE;
  if (Level != 1 && Level != 2) return Fail(ERROR_INVALID_LEVEL);
  // The count is required and is zeroed before the forms are read, so a later failure leaves it at
  // 0.
  if (!pcReturned) return Fail(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  std::vector<FormRecord> forms;
  if (DWORD error = platform::ReadForms(forms); error != ERROR_SUCCESS) return Fail(error);
  std::vector<const FormRecord*> all;
  // The pointers refer into `forms`, which must not grow or shrink until PackForms has finished.
  for (const FormRecord& form : forms) all.push_back(&form);
  // No Fail here: the last error stays as the packing left it.
  if (!PackForms(Level, pForm, cbBuf, pcbNeeded, all)) return FALSE;
  *pcReturned = static_cast<DWORD>(forms.size());
  return TRUE;
}

BOOL GetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded) {
  if (!ValidHandle(hPrinter)) return FALSE;
  if (Level != 1 && Level != 2) return Fail(ERROR_INVALID_LEVEL);
  if (!pFormName) return Fail(ERROR_INVALID_FORM_NAME);
  std::vector<FormRecord> forms;
  if (DWORD error = platform::ReadForms(forms); error != ERROR_SUCCESS) return Fail(error);
  auto it = std::find_if(forms.begin(), forms.end(),
                         [&](const FormRecord& form) { return platform::NamesEqual(form.name, pFormName); });
  if (it == forms.end()) return Fail(ERROR_INVALID_FORM_NAME);
  // Packs a list of one, pointing at the record found in the local vector.
  return PackForms(Level, pForm, cbBuf, pcbNeeded, {&*it});
}

BOOL AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm) {
  if (!ValidHandle(hPrinter)) return FALSE;
  if (Level != 1 && Level != 2) return Fail(ERROR_INVALID_LEVEL);
  if (!pForm) return Fail(ERROR_INVALID_PARAMETER);
  // The two levels begin alike: flags, name, size and imageable area.
  const auto& form = *reinterpret_cast<const FORM_INFO_1W*>(pForm);
  // The form is checked before ChangeForms, so bad input never reaches the lock or the file.
  if (DWORD error = CheckNewForm(form); error != ERROR_SUCCESS) return Fail(error);
  std::string keyword;
  if (Level == 2 && !TakeKeyword(reinterpret_cast<const FORM_INFO_2W*>(pForm)->pKeyword, keyword)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // The search for an equal name runs inside the change, on the list read under the lock. Done
  // earlier, it could miss a form that another process adds in between.
  DWORD error = platform::ChangeForms([&](std::vector<FormRecord>& forms) -> DWORD {
    for (const auto& existing : forms) {
      if (platform::NamesEqual(existing.name, form.pName)) return ERROR_FILE_EXISTS;
    }
    forms.push_back(FormRecord{form.pName, form.Flags, form.Size, form.ImageableArea, keyword});
    return ERROR_SUCCESS;
  });
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

BOOL DeleteFormW(HANDLE hPrinter, LPCWSTR pFormName) {
  if (!ValidHandle(hPrinter)) return FALSE;
  if (!pFormName) return Fail(ERROR_INVALID_FORM_NAME);
  DWORD error = platform::ChangeForms([&](std::vector<FormRecord>& forms) -> DWORD {
    auto it = std::find_if(forms.begin(), forms.end(),
                           [&](const FormRecord& form) { return platform::NamesEqual(form.name, pFormName); });
    if (it == forms.end()) return ERROR_INVALID_FORM_NAME;
    // The refusal leaves the change with an error, so ChangeForms writes nothing.
    if (it->flags == FORM_BUILTIN) return ERROR_INVALID_PARAMETER;
    // Later forms move down one position: with two forms added after the 118 standard ones,
    // deleting number 119 makes the former 120 the new 119.
    forms.erase(it);
    return ERROR_SUCCESS;
  });
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}
