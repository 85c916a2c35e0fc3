/*
 * Answers questions about one printer and reads and writes its driver data through the spooler.
 * Calls on an object take their handle from GetPrinterHandle, so a successful
 * CreateAllAccessHandle redirects the later ones. Printer records are read afresh for each
 * question, while a driver data value stays in the object, where the flag, type and bytes must be
 * kept in step. The restriction mark is shared by the whole process and belongs to no object.
 */
#include "outside/Brannel/Printer.h"

#include <atomic>

#include "outside/Brannel/ByteBuffer.h"
#include "platform/NetworkEndpoint.h"
#include "platform/Registry.h"
#include "platform/SpoolerPrinters.h"
#include "platform/WinError.h"

namespace {

constexpr const WCHAR* DRIVER_DATA_KEY = u"PrinterDriverData";

// Atomic, so threads may set and read the mark without a lock.
std::atomic<bool> g_fRestrictDriverDataOnRendering{false};

// A PRINTER_INFO_<level> record of the printer; empty when the handle names
// no printer.
std::vector<BYTE> ReadPrinterInfo(HANDLE handle, DWORD level) {
  DWORD needed = 0;
  // The size question is expected to fail and report a size. Success without a buffer, or a size
  // of 0, means there is no record to read.
  if (handle == nullptr || GetPrinterW(handle, level, nullptr, 0, &needed) || needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(handle, level, buffer.data(), needed, &needed)) return {};
  return buffer;
}

// A value of the printer data under a key: its type and bytes. Answers the
// spooler's result; bytes is empty unless it is ERROR_SUCCESS.
DWORD ReadPrinterData(HANDLE handle, const WCHAR* keyName, const WCHAR* valueName, DWORD& type,
                      std::vector<BYTE>& bytes) {
  bytes.clear();
  if (handle == nullptr) return ERROR_INVALID_HANDLE;
  DWORD needed = 0;
  DWORD result = GetPrinterDataExW(handle, keyName, valueName, &type, nullptr, 0, &needed);
  // ERROR_MORE_DATA is the normal answer for a value that has bytes, and ERROR_SUCCESS can come
  // back for an empty one; both go on to the read.
  if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) return result;
  // The value may change between the calls; read until the size holds.
  for (int attempt = 0; attempt < 4; ++attempt) {
    bytes.resize(needed);
    result = GetPrinterDataExW(handle, keyName, valueName, &type, bytes.data(), needed, &needed);
    if (result != ERROR_MORE_DATA) break;
  }
  if (result == ERROR_SUCCESS) {
    // The value may have shrunk since it was sized: if 20 bytes were expected and 12 came, the
    // vector is cut to 12 so that its size is the value's size.
    bytes.resize(needed);
  } else {
    bytes.clear();
  }
  return result;
}

}  // namespace

Printer::Printer(HANDLE hPrinter) : m_hPrinter(hPrinter) {}

Printer::~Printer() {
  if (m_hAllAccess != nullptr) ClosePrinter(m_hAllAccess);
}

HANDLE Printer::GetPrinterHandle() const { return m_hAllAccess != nullptr ? m_hAllAccess : m_hPrinter; }

CQString Printer::GetPrinterName() const {
  const std::vector<BYTE> info = ReadPrinterInfo(GetPrinterHandle(), 4);
  return info.empty() ? CQString() : CQString(reinterpret_cast<const PRINTER_INFO_4W*>(info.data())->pPrinterName);
}

bool Printer::IsRemotePrinterConnection() const {
  const std::vector<BYTE> info = ReadPrinterInfo(GetPrinterHandle(), 2);
  if (info.empty()) return false;
  const auto* printer = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  // Either sign is enough: a server named in the record, or a printer name that begins with two
  // backslashes.
  if (printer->pServerName != nullptr && printer->pServerName[0] != 0) return true;
  const CQString name(printer->pPrinterName);
  return name.View().starts_with(u"\\\\");
}

CQString Printer::GetPortName() const {
  const std::vector<BYTE> info = ReadPrinterInfo(GetPrinterHandle(), 2);
  return info.empty() ? CQString() : CQString(reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pPortName);
}

void Printer::SetflagToRestrictPrinterDriverDataOnRendering(bool fRestrict) {
  g_fRestrictDriverDataOnRendering = fRestrict;
}

bool Printer::IsPrinterDriverDataRestrictedOnRendering() { return g_fRestrictDriverDataOnRendering; }

bool Printer::IsMSSeparatorPageSelected() const {
  const std::vector<BYTE> info = ReadPrinterInfo(GetPrinterHandle(), 2);
  if (info.empty()) return false;
  const LPWSTR separator = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pSepFile;
  return separator != nullptr && separator[0] != 0;
}

CQString Printer::GetCurrentPrinterIPOrHost() const {
  // The view below points into this string, so it must stay alive until the function returns.
  const CQString portName = GetPortName();
  std::u16string_view port = portName.View();
  // "IP_host1" is tested and answered as "host1". The prefix must be in upper case; otherwise the
  // port name is tested as it stands.
  if (port.substr(0, 3) == u"IP_") port.remove_prefix(3);
  if (!platform::ParseDeviceEndpoint(port)) return CQString();
  return CQString(std::u16string(port));
}

bool Printer::TestPrinterHandle(HANDLE hPrinter) {
  if (hPrinter == nullptr || hPrinter == INVALID_HANDLE_VALUE) return false;
  DWORD needed = 0;
  // With no buffer the call is expected to fail, so its result is ignored; a reported size shows
  // that the spooler knows the printer.
  GetPrinterW(hPrinter, 4, nullptr, 0, &needed);
  return needed != 0;
}

CQString Printer::GetPrinterDataString(const CQString& keyName, const CQString& valueName) const {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
  if (ReadPrinterData(GetPrinterHandle(), keyName, valueName, type, bytes) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return CQString();
  }
  return ByteBuffer(bytes.data(), static_cast<DWORD>(bytes.size())).getAsStringValue();
}

const BYTE* Printer::Quendal_cannot_use_GetPrinterData_use_GetPrinterDataMandatoryWrapper_in_Printer_class_instead(
    const CQString& valueName) {
  DWORD type = REG_NONE;
  // The read replaces m_data even when it fails, so pointers from an earlier read are no longer
  // valid afterwards.
  m_fDataRead = ReadPrinterData(GetPrinterHandle(), DRIVER_DATA_KEY, valueName, type, m_data) == ERROR_SUCCESS;
  m_dwDataType = m_fDataRead ? type : REG_NONE;
  return GetPrinterDataPtr();
}

const BYTE* Printer::GetPrinterDataPtr() const {
  if (!m_fDataRead) return nullptr;
  // An empty vector's data() may be null, which callers would take for a missing value. This byte
  // gives them a non-null pointer instead; the size reported with it is 0.
  static const BYTE kNoBytes = 0;
  return m_data.empty() ? &kNoBytes : m_data.data();
}

DWORD Printer::Quendal_cannot_use_SetPrinterData_use_SetPrinterDataMandatoryWrapper_in_Printer_class_instead(
    const CQString& valueName, DWORD type, const BYTE* pData, DWORD cbData) {
  HANDLE handle = GetPrinterHandle();
  if (handle == nullptr) return ERROR_INVALID_HANDLE;
  // SetPrinterDataW writes under "PrinterDriverData", the key the read above uses. The value held
  // from the last read is not updated.
  return SetPrinterDataW(handle, valueName, type, pData, cbData);
}

bool Printer::CreateAllAccessHandle() {
  const CQString name = GetPrinterName();
  if (name.IsEmpty()) return false;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE handle = nullptr;
  if (!OpenPrinterW(name, &handle, &defaults)) return false;
  // The old handle is closed only after the new one has opened. A failed repeat call therefore
  // leaves the object with the handle it had, and the name above could still be read through the
  // old one.
  if (m_hAllAccess != nullptr) ClosePrinter(m_hAllAccess);
  m_hAllAccess = handle;
  return true;
}
