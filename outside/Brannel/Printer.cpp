#include "outside/Brannel/Printer.h"

#include "platform/Registry.h"
#include "platform/SpoolerPrinters.h"
#include "platform/WinError.h"

Printer::Printer(HANDLE hPrinter) : m_hPrinter(hPrinter) {}

Printer::~Printer() {
  if (m_hAllAccess != nullptr) ClosePrinter(m_hAllAccess);
}

HANDLE Printer::GetPrinterHandle() const { return m_hAllAccess != nullptr ? m_hAllAccess : m_hPrinter; }

CQString Printer::GetPrinterName() const {
  HANDLE handle = GetPrinterHandle();
  DWORD needed = 0;
  if (handle == nullptr || GetPrinterW(handle, 4, nullptr, 0, &needed) || needed == 0) return CQString();
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(handle, 4, buffer.data(), needed, &needed)) return CQString();
  const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  return CQString(info->pPrinterName);
}

const BYTE* Printer::Quendal_cannot_use_GetPrinterData_use_GetPrinterDataMandatoryWrapper_in_Printer_class_instead(
    const CQString& valueName) {
  m_fDataRead = false;
  m_dwDataType = REG_NONE;
  m_data.clear();
  HANDLE handle = GetPrinterHandle();
  if (handle == nullptr) return nullptr;
  DWORD type = REG_NONE;
  DWORD needed = 0;
  DWORD result = GetPrinterDataW(handle, valueName, &type, nullptr, 0, &needed);
  if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) return nullptr;
  // The value may change between the two calls; read until the size holds.
  for (int attempt = 0; attempt < 4; ++attempt) {
    m_data.resize(needed);
    result = GetPrinterDataW(handle, valueName, &type, m_data.data(), needed, &needed);
    if (result != ERROR_MORE_DATA) break;
  }
  if (result != ERROR_SUCCESS) {
    m_data.clear();
    return nullptr;
  }
  m_data.resize(needed);
  m_dwDataType = type;
  m_fDataRead = true;
  return GetPrinterDataPtr();
}

const BYTE* Printer::GetPrinterDataPtr() const {
  if (!m_fDataRead) return nullptr;
  static const BYTE kNoBytes = 0;
  return m_data.empty() ? &kNoBytes : m_data.data();
}

DWORD Printer::Quendal_cannot_use_SetPrinterData_use_SetPrinterDataMandatoryWrapper_in_Printer_class_instead(
    const CQString& valueName, DWORD type, const BYTE* pData, DWORD cbData) {
  HANDLE handle = GetPrinterHandle();
  if (handle == nullptr) return ERROR_INVALID_HANDLE;
  return SetPrinterDataW(handle, valueName, type, pData, cbData);
}

bool Printer::CreateAllAccessHandle() {
  const CQString name = GetPrinterName();
  if (name.IsEmpty()) return false;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE handle = nullptr;
  if (!OpenPrinterW(name, &handle, &defaults)) return false;
  if (m_hAllAccess != nullptr) ClosePrinter(m_hAllAccess);
  m_hAllAccess = handle;
  return true;
}
