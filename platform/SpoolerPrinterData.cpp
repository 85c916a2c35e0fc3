// Printer data: typed values under keys of the printer's data hive.
#include <cstring>
#include <functional>
#include <vector>

#include "platform/PrinterBufferPacker.h"
#include "platform/PrinterHandle.h"
#include "platform/Registry.h"
#include "platform/SpoolerPrinters.h"

using platform::registry::RegistryKeyNode;
using platform::registry::RegistryValue;

namespace {

// The calls without Ex pass this key to their Ex forms, so a value stored by SetPrinterDataW is
// the one GetPrinterDataExW finds under the same key name.
constexpr const WCHAR* kDriverDataKey = u"PrinterDriverData";

// Finds the printer behind a handle; server handles hold no printer data.
DWORD PrinterOf(HANDLE hPrinter, std::shared_ptr<platform::PrinterHandleObject>& printer) {
  printer = platform::LookupPrinterHandle(hPrinter);
  if (!printer) return ERROR_INVALID_HANDLE;
  if (printer->IsServer()) return ERROR_NOT_SUPPORTED;
  return ERROR_SUCCESS;
}

// A null or empty key name is refused before splitting, so these calls reach only values under a
// named key, not those at the root of the hive.
DWORD KeyPath(LPCWSTR keyName, std::vector<std::u16string>& path) {
  if (!keyName || !*keyName) return ERROR_INVALID_PARAMETER;
  return static_cast<DWORD>(platform::registry::SplitKeyPath(keyName, path));
}

// Null and "" name the same value. The view borrows the caller's string, so it must not outlive
// the call.
std::u16string_view ValueName(LPCWSTR name) { return name ? std::u16string_view(name) : std::u16string_view(); }

// Reads through the handle's current view of the printer data.
DWORD ReadData(HANDLE hPrinter, LPCWSTR keyName, const std::function<DWORD(const RegistryKeyNode&)>& read) {
  std::shared_ptr<platform::PrinterHandleObject> printer;
  if (DWORD error = PrinterOf(hPrinter, printer); error != ERROR_SUCCESS) return error;
  std::vector<std::u16string> path;
  if (DWORD error = KeyPath(keyName, path); error != ERROR_SUCCESS) return error;
  std::shared_ptr<const RegistryKeyNode> root;
  // The key found below is a plain pointer into this snapshot; root has to stay in scope until
  // read returns.
  if (LONG error = printer->Data()->Snapshot(root); error != ERROR_SUCCESS) return static_cast<DWORD>(error);
  const RegistryKeyNode* key = root->Find(path);
  if (!key) return ERROR_FILE_NOT_FOUND;
  return read(*key);
}

// Changes need PRINTER_ACCESS_ADMINISTER, as on Windows.
DWORD ChangeData(HANDLE hPrinter, LPCWSTR keyName, bool createKey,
                 const std::function<DWORD(RegistryKeyNode&)>& change) {
  std::shared_ptr<platform::PrinterHandleObject> printer;
  if (DWORD error = PrinterOf(hPrinter, printer); error != ERROR_SUCCESS) return error;
  // Rights are checked before the key path, so a caller without them gets ERROR_ACCESS_DENIED even
  // for a bad key name. Deletes come through here too, so denySetPrinterData stops them as well.
  if (printer->Failures().denySetPrinterData || !printer->CanAdminister()) return ERROR_ACCESS_DENIED;
  std::vector<std::u16string> path;
  if (DWORD error = KeyPath(keyName, path); error != ERROR_SUCCESS) return error;
  LONG result = printer->Data()->Modify([&](RegistryKeyNode& root, bool& changed) -> LONG {
    RegistryKeyNode* key = &root;
    // Walks down one path part at a time. For "A\B" with only A present, a set finds A, adds B and
    // runs the change on B; a delete stops at B with ERROR_FILE_NOT_FOUND and adds nothing.
    for (const auto& name : path) {
      RegistryKeyNode* next = key->FindSubkey(name);
      if (!next) {
        if (!createKey) return ERROR_FILE_NOT_FOUND;
        next = &key->AddSubkey(name);
      }
      key = next;
    }
    DWORD error = change(*key);
    // Set only after the change succeeded, so removing a value that isn't there does not report
    // the hive as changed.
    if (error == ERROR_SUCCESS) changed = true;
    return static_cast<LONG>(error);
  });
  return static_cast<DWORD>(result);
}

}  // namespace

DWORD GetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                      LPDWORD pcbNeeded) {
  return GetPrinterDataExW(hPrinter, kDriverDataKey, pValueName, pType, pData, nSize, pcbNeeded);
}

DWORD GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData,
                        DWORD nSize, LPDWORD pcbNeeded) {
  if (!pcbNeeded) return ERROR_INVALID_PARAMETER;
  return ReadData(hPrinter, pKeyName, [&](const RegistryKeyNode& key) -> DWORD {
    const RegistryValue* value = key.FindValue(ValueName(pValueName));
    if (!value) return ERROR_FILE_NOT_FOUND;
    // Type and size are filled in before the buffer is checked, so a caller told ERROR_MORE_DATA
    // already knows both.
    if (pType) *pType = value->type;
    *pcbNeeded = static_cast<DWORD>(value->data.size());
    // With a 6-byte value and nSize 4, *pcbNeeded becomes 6 and nothing is copied. A null pData
    // ends here even when the value is empty.
    if (!pData || nSize < value->data.size()) return ERROR_MORE_DATA;
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!value->data.empty()) std::memcpy(pData, value->data.data(), value->data.size());
    return ERROR_SUCCESS;
  });
}

DWORD SetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, DWORD Type, const BYTE* pData, DWORD cbData) {
  return SetPrinterDataExW(hPrinter, kDriverDataKey, pValueName, Type, pData, cbData);
}

DWORD SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type, const BYTE* pData,
                        DWORD cbData) {
  // Null data is accepted with a zero count and stores an empty value.
  if (!pData && cbData) return ERROR_INVALID_PARAMETER;
  std::u16string_view name = ValueName(pValueName);
  if (name.size() > platform::registry::kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
  std::vector<BYTE> data(pData, pData + cbData);
  return ChangeData(hPrinter, pKeyName, true, [&](RegistryKeyNode& key) -> DWORD {
    // The move may leave data empty, so this change must not run more than once per call.
    key.SetValue(name, Type, std::move(data));
    return ERROR_SUCCESS;
  });
}

DWORD DeletePrinterDataW(HANDLE hPrinter, LPCWSTR pValueName) {
  return DeletePrinterDataExW(hPrinter, kDriverDataKey, pValueName);
}

DWORD DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName) {
  // Passing false for createKey keeps a delete under an unknown key from creating that key.
  return ChangeData(hPrinter, pKeyName, false, [&](RegistryKeyNode& key) -> DWORD {
    return key.RemoveValue(ValueName(pValueName)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

DWORD EnumPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPBYTE pEnumValues, DWORD cbEnumValues,
                         LPDWORD pcbEnumValues, LPDWORD pnEnumValues) {
  if (!pcbEnumValues || !pnEnumValues) return ERROR_INVALID_PARAMETER;
  return ReadData(hPrinter, pKeyName, [&](const RegistryKeyNode& key) -> DWORD {
    const auto& values = key.Values();
    *pnEnumValues = 0;
    // The count stays 0 unless every record was packed, so a caller with too small a buffer does
    // not walk partly filled records.
    BOOL packed = platform::PackPrinterRecords<PRINTER_ENUM_VALUESW>(
        pEnumValues, cbEnumValues, pcbEnumValues, values.size(),
        [&](platform::PrinterBufferPacker& packer, PRINTER_ENUM_VALUESW& record, std::size_t i) {
          record.pValueName = packer.String(values[i].name);
          // Bytes, not characters: the name "Tray" gives (4 + 1) * 2 = 10.
          record.cbValueName = static_cast<DWORD>((values[i].name.size() + 1) * sizeof(WCHAR));
          record.dwType = values[i].type;
          record.pData = packer.Bytes(values[i].data);
          record.cbData = static_cast<DWORD>(values[i].data.size());
        });
    if (!packed) return ERROR_MORE_DATA;
    *pnEnumValues = static_cast<DWORD>(values.size());
    return ERROR_SUCCESS;
  });
}
