// Printer: the printer's port, text values of its printer data under any
// key, and the test of a printer handle.
#include <vector>

#include "outside/Brannel/Printer.h"
#include "platform/Registry.h"
#include "platform/SpoolerPrinters.h"
#include "platform/WinError.h"

CQString Printer::GetPortName() const {
  HANDLE handle = GetPrinterHandle();
  DWORD needed = 0;
  // The size question should fail and report a size; success or a size of 0 means there is no
  // record, and the port is answered as empty.
  if (handle == nullptr || GetPrinterW(handle, 2, nullptr, 0, &needed) || needed == 0) return CQString();
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(handle, 2, buffer.data(), needed, &needed)) return CQString();
  return CQString(reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->pPortName);
}

CQString Printer::GetPrinterDataString(const CQString& keyName, const CQString& valueName) const {
  HANDLE handle = GetPrinterHandle();
  if (handle == nullptr) return CQString();
  DWORD type = REG_NONE;
  DWORD needed = 0;
  DWORD result = GetPrinterDataExW(handle, keyName, valueName, &type, nullptr, 0, &needed);
  if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) return CQString();
  std::vector<BYTE> bytes;
  // The value may change between the calls; read until the size holds.
  for (int attempt = 0; attempt < 4; ++attempt) {
    // The first pass uses the size from the question above, and each retry the size reported by
    // the pass before it.
    bytes.resize(needed);
    result = GetPrinterDataExW(handle, keyName, valueName, &type, bytes.data(), needed, &needed);
    if (result != ERROR_MORE_DATA) break;
  }
  // If the value kept growing through all four passes, the result is still ERROR_MORE_DATA and the
  // partial bytes are refused.
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return CQString();
  // The division drops an odd last byte: 7 bytes give 3 units, so the loop reads no further than
  // bytes[5]. Each unit is low byte first, 0x41 0x00 becoming 0x0041.
  std::u16string text(needed / sizeof(WCHAR), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  // Registry text may be stored with or without its terminating zero, so the text is cut at the
  // first zero if there is one.
  const std::size_t end = text.find(u'\0');
  if (end != std::u16string::npos) text.resize(end);
  return CQString(std::move(text));
}

bool Printer::TestPrinterHandle(HANDLE hPrinter) {
  if (hPrinter == nullptr || hPrinter == INVALID_HANDLE_VALUE) return false;
  DWORD needed = 0;
  GetPrinterW(hPrinter, 4, nullptr, 0, &needed);
  return needed != 0;
}
