// The Win32 forms calls over the forms database.
#include <algorithm>

#include "platform/Forms.h"
#include "platform/FormsDatabase.h"
#include "platform/PrinterBufferPacker.h"
#include "platform/PrinterHandle.h"
#include "platform/RegistryNames.h"

using platform::FormRecord;
using platform::PrinterBufferPacker;

namespace {

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Any printer handle, or the print server's, reaches the machine's forms.
bool ValidHandle(HANDLE handle) { return platform::LookupPrinterHandle(handle) != nullptr; }

void FillForm(PrinterBufferPacker& packer, FORM_INFO_1W& info, const FormRecord& form) {
  info.Flags = form.flags;
  info.pName = packer.String(form.name);
  info.Size = form.size;
  info.ImageableArea = form.imageableArea;
}

DWORD CheckNewForm(const FORM_INFO_1W& form) {
  if (form.Flags != FORM_USER && form.Flags != FORM_PRINTER) return ERROR_INVALID_PARAMETER;
  if (!form.pName || !*form.pName) return ERROR_INVALID_FORM_NAME;
  std::u16string_view name(form.pName);
  if (std::any_of(name.begin(), name.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; })) {
    return ERROR_INVALID_FORM_NAME;
  }
  const RECTL& area = form.ImageableArea;
  if (form.Size.cx <= 0 || form.Size.cy <= 0 || area.left < 0 || area.top < 0 || area.right > form.Size.cx ||
      area.bottom > form.Size.cy || area.left > area.right || area.top > area.bottom) {
    return ERROR_INVALID_FORM_SIZE;
  }
  return ERROR_SUCCESS;
}

}  // namespace

BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  if (!ValidHandle(hPrinter)) return FALSE;
  if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
  if (!pcReturned) return Fail(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  std::vector<FormRecord> forms;
  if (DWORD error = platform::ReadForms(forms); error != ERROR_SUCCESS) return Fail(error);
  if (!platform::PackPrinterRecords<FORM_INFO_1W>(pForm, cbBuf, pcbNeeded, forms.size(),
                                                  [&](PrinterBufferPacker& packer, FORM_INFO_1W& info, std::size_t i) {
                                                    FillForm(packer, info, forms[i]);
                                                  })) {
    return FALSE;
  }
  *pcReturned = static_cast<DWORD>(forms.size());
  return TRUE;
}

BOOL GetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded) {
  if (!ValidHandle(hPrinter)) return FALSE;
  if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
  if (!pFormName) return Fail(ERROR_INVALID_FORM_NAME);
  std::vector<FormRecord> forms;
  if (DWORD error = platform::ReadForms(forms); error != ERROR_SUCCESS) return Fail(error);
  auto it = std::find_if(forms.begin(), forms.end(),
                         [&](const FormRecord& form) { return platform::NamesEqual(form.name, pFormName); });
  if (it == forms.end()) return Fail(ERROR_INVALID_FORM_NAME);
  return platform::PackPrinterRecords<FORM_INFO_1W>(
      pForm, cbBuf, pcbNeeded, 1, [&](PrinterBufferPacker& packer, FORM_INFO_1W& info, std::size_t) {
        FillForm(packer, info, *it);
      });
}

BOOL AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm) {
  if (!ValidHandle(hPrinter)) return FALSE;
  if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
  if (!pForm) return Fail(ERROR_INVALID_PARAMETER);
  const auto& form = *reinterpret_cast<const FORM_INFO_1W*>(pForm);
  if (DWORD error = CheckNewForm(form); error != ERROR_SUCCESS) return Fail(error);
  DWORD error = platform::ChangeForms([&](std::vector<FormRecord>& forms) -> DWORD {
    for (const auto& existing : forms) {
      if (platform::NamesEqual(existing.name, form.pName)) return ERROR_FILE_EXISTS;
    }
    forms.push_back(FormRecord{form.pName, form.Flags, form.Size, form.ImageableArea});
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
    if (it->flags == FORM_BUILTIN) return ERROR_INVALID_PARAMETER;
    forms.erase(it);
    return ERROR_SUCCESS;
  });
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}
