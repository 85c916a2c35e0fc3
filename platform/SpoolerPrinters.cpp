// Opening printers and describing them.
#include "platform/SpoolerPrinters.h"

#include <cstring>

#include "platform/PrinterBufferPacker.h"
#include "platform/PrinterHandle.h"
#include "platform/RegistryFileStore.h"
#include "platform/SpoolerJobRecord.h"

using platform::PrinterBufferPacker;
using platform::PrinterDefinition;
using platform::PrinterHandleObject;

namespace {

// Generic rights as a printer handle sees them.
constexpr DWORD kGenericRead = 0x80000000;
constexpr DWORD kGenericWrite = 0x40000000;
constexpr DWORD kGenericExecute = 0x20000000;
constexpr DWORD kGenericAll = 0x10000000;
// READ_CONTROL (0x00020000) is left out of the mask, so PRINTER_READ, 0x00020008, does not count
// as administrative.
constexpr DWORD kAdministrativeRights = PRINTER_ACCESS_ADMINISTER | 0x000D0000;  // and DELETE, WRITE_DAC, WRITE_OWNER

// Generic bits are cleared and replaced by printer rights; other bits pass through unchanged.
// 0x80000000 becomes PRINTER_ACCESS_USE, while 0x10000000 becomes PRINTER_ALL_ACCESS and so meets
// the administrative check in OpenPrinterW.
DWORD MapGenericRights(DWORD desired) {
  DWORD mapped = desired & ~(kGenericRead | kGenericWrite | kGenericExecute | kGenericAll);
  if (desired & (kGenericRead | kGenericWrite | kGenericExecute)) mapped |= PRINTER_ACCESS_USE;
  if (desired & kGenericAll) mapped |= PRINTER_ALL_ACCESS;
  return mapped;
}

}  // namespace

BOOL OpenPrinterW(LPCWSTR pPrinterName, HANDLE* phPrinter, const PRINTER_DEFAULTSW* pDefault) {
  if (!phPrinter) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *phPrinter = nullptr;
  DWORD desired = MapGenericRights(pDefault ? pDefault->DesiredAccess : 0);
  // Covers both a null pDefault and a DesiredAccess of 0.
  if (desired == 0) desired = PRINTER_ACCESS_USE;
  std::u16string datatype = pDefault && pDefault->pDatatype ? std::u16string(pDefault->pDatatype) : std::u16string();

  std::shared_ptr<PrinterHandleObject> object;
  // An empty name opens the print server just as a null one does. The object gets no definition
  // and no folder, and its datatype stays empty if the caller named none.
  if (!pPrinterName || !*pPrinterName) {
    object = std::make_shared<PrinterHandleObject>(std::nullopt, std::filesystem::path(), desired, datatype);
  } else {
    PrinterDefinition definition;
    std::filesystem::path folder;
    DWORD error = platform::FindPrinterDefinition(pPrinterName, definition, folder);
    if (error != ERROR_SUCCESS) {
      SetLastError(error);
      return FALSE;
    }
    // Failures come from two places, the printer's definition and the settings held for its name.
    // The lookup uses the name in the definition, not the string the caller passed.
    platform::SpoolerFailureSettings failures =
        platform::CombineFailures(definition.failures, platform::SpoolerFailures::For(definition.name));
    // Administering a printer needs the right to change its folder, as only
    // administrators may on Windows.
    const bool fMayAdminister = !failures.denyAdminister && platform::CanWriteFolder(folder);
    // PRINTER_ALL_ACCESS (0x000F000C) overlaps the administrative mask and needs fMayAdminister; a
    // plain PRINTER_ACCESS_USE request (0x00000008) does not. denyOpenPrinter refuses both.
    if (failures.denyOpenPrinter || ((desired & kAdministrativeRights) && !fMayAdminister)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // The caller's datatype wins over the printer's. This must come before the next statement,
    // which moves the definition away.
    if (datatype.empty()) datatype = definition.datatype;
    object = std::make_shared<PrinterHandleObject>(std::move(definition), std::move(folder), desired, datatype);
  }
  HANDLE handle = platform::InsertHandle(std::move(object));
  // *phPrinter was cleared at the start, so on this and the earlier failures the caller is left
  // with a null handle.
  if (!handle) return FALSE;
  *phPrinter = handle;
  return TRUE;
}

BOOL ClosePrinter(HANDLE hPrinter) {
  return platform::RemoveHandleOf<PrinterHandleObject>(hPrinter) ? TRUE : FALSE;
}

BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
  auto handle = platform::LookupPrinterOnlyHandle(hPrinter);
  if (!handle) return FALSE;
  // The reference points into the handle's object; the handle variable keeps that object alive
  // while the records are packed.
  const PrinterDefinition& printer = handle->Printer();
  switch (Level) {
    case 1:
      return platform::PackPrinterRecords<PRINTER_INFO_1W>(
          pPrinter, cbBuf, pcbNeeded, 1, [&](PrinterBufferPacker& packer, PRINTER_INFO_1W& info, std::size_t) {
            info.Flags = PRINTER_ENUM_ICON8;
            // Joined as name,driver,location with no check for empty parts: a printer "Office"
            // with driver "PS" and no location reads "Office,PS,".
            info.pDescription = packer.String(printer.name + u"," + printer.driver + u"," + printer.location);
            info.pName = packer.String(printer.name);
            info.pComment = packer.String(printer.comment);
          });
    case 2: {
      // Counted before packing, so the callback only copies a number. Jobs are matched by printer
      // name, which includes jobs submitted through other handles.
      DWORD jobs = static_cast<DWORD>(platform::ReadJobsOf(printer.name).size());
      return platform::PackPrinterRecords<PRINTER_INFO_2W>(
          pPrinter, cbBuf, pcbNeeded, 1, [&](PrinterBufferPacker& packer, PRINTER_INFO_2W& info, std::size_t) {
            info.pServerName = nullptr;
            info.pPrinterName = packer.String(printer.name);
            info.pShareName = packer.String(printer.shareName);
            info.pPortName = packer.String(printer.port);
            info.pDriverName = packer.String(printer.driver);
            info.pComment = packer.String(printer.comment);
            info.pLocation = packer.String(printer.location);
            info.pDevMode = nullptr;
            info.pSepFile = packer.String(printer.separatorFile);
            info.pPrintProcessor = packer.String(printer.printProcessor);
            info.pDatatype = packer.String(printer.datatype);
            // An empty string rather than null, unlike the server name, devmode and security
            // descriptor in this record.
            info.pParameters = packer.String(u"");
            info.pSecurityDescriptor = nullptr;
            info.Attributes = printer.attributes;
            info.Priority = printer.priority;
            info.DefaultPriority = printer.priority;
            info.StartTime = 0;
            info.UntilTime = 0;
            info.Status = 0;
            info.cJobs = jobs;
            info.AveragePPM = 0;
          });
    }
    case 4:
      return platform::PackPrinterRecords<PRINTER_INFO_4W>(
          pPrinter, cbBuf, pcbNeeded, 1, [&](PrinterBufferPacker& packer, PRINTER_INFO_4W& info, std::size_t) {
            info.pPrinterName = packer.String(printer.name);
            info.pServerName = nullptr;
            info.Attributes = printer.attributes;
          });
    // Other levels fail before any packing, so *pcbNeeded is left as the caller set it.
    default:
      SetLastError(ERROR_INVALID_LEVEL);
      return FALSE;
  }
}

BOOL GetDefaultPrinterW(LPWSTR pszBuffer, LPDWORD pcchBuffer) {
  if (!pcchBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The first definition with the default attribute decides the result, since both outcomes inside
  // the loop return; the order of the list therefore matters when several carry it.
  for (const PrinterDefinition& definition : platform::ListPrinterDefinitions()) {
    if (!(definition.attributes & PRINTER_ATTRIBUTE_DEFAULT)) continue;
    // Counted in characters with the terminator: "Office" needs 7, and the copy below moves 14
    // bytes.
    DWORD needed = static_cast<DWORD>(definition.name.size() + 1);
    // A null buffer is a size query and takes the same path as a short one: the needed count is
    // stored and the call fails with ERROR_INSUFFICIENT_BUFFER.
    if (!pszBuffer || *pcchBuffer < needed) {
      *pcchBuffer = needed;
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    std::memcpy(pszBuffer, definition.name.c_str(), needed * sizeof(WCHAR));
    *pcchBuffer = needed;
    return TRUE;
  }
  // Reached only when no definition carries the attribute; *pcchBuffer is then unchanged.
  SetLastError(ERROR_FILE_NOT_FOUND);
  return FALSE;
}
