/*
 * Reads single numbers from the printer's data and the machine's registry, and falls back to a
 * default when a number cannot be had.
 */
#include "outside/WorkflowLibrary/WorkflowSettings.h"

#include "outside/Brannel/RegistryKey.h"
#include "platform/Registry.h"
#include "platform/SpoolerPrinters.h"
#include "platform/WinError.h"

namespace WorkflowSettings {

bool ReadPrinterSetting(HANDLE hPrinter, const WCHAR* key, const CQString& valueName, DWORD& value) {
  if (hPrinter == nullptr) return false;
  DWORD type = REG_NONE;
  DWORD data = 0;
  DWORD needed = 0;
  const DWORD result = GetPrinterDataExW(hPrinter, key, valueName, &type, reinterpret_cast<LPBYTE>(&data),
                                         sizeof(data), &needed);
  // Only a four-byte REG_DWORD counts; on any other outcome the caller's value is not touched.
  if (result != ERROR_SUCCESS || type != REG_DWORD || needed != sizeof(data)) return false;
  value = data;
  return true;
}

DWORD ReadPrinterSetting(HANDLE hPrinter, const CQString& valueName, DWORD defaultValue) {
  DWORD value = defaultValue;
  return ReadPrinterSetting(hPrinter, PRINTER_SETTINGS_KEY, valueName, value) ? value : defaultValue;
}

HRESULT ReadResultSetting(HANDLE hPrinter, const CQString& valueName) {
  // E_NOTIMPL passes through DWORD and back with its bits unchanged, as does a stored 0x80004005,
  // which comes out as E_FAIL.
  return static_cast<HRESULT>(ReadPrinterSetting(hPrinter, valueName, static_cast<DWORD>(E_NOTIMPL)));
}

bool CreatesWorkflowObjects(const CQString& libraryName) {
  RegistryKey key;
  // Without the key objects are made; a stored 0 stops them.
  if (!key.OpenRegistryKey(HKEY_LOCAL_MACHINE, CQString(MACHINE_SETTINGS_KEY) + libraryName, KEY_READ)) return true;
  return key.GetLongValue(u"CreateWorkflowObjects", 1) != 0;
}

}  // namespace WorkflowSettings
