// Printer: one printer of the spooler, reached through a printer handle, and
// its printer data under the key "PrinterDriverData".
//
// The object does not own the handle it is made on. A value read by name
// stays in the object (its registry type and bytes) until the next read.
// Changing printer data needs the right to administer the printer; a handle
// opened only for use is refused with ERROR_ACCESS_DENIED, and
// CreateAllAccessHandle reopens the printer with all the rights its user
// has, for the writes that must reach the printer data.
#pragma once

#include <vector>

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

class Printer {
 public:
  explicit Printer(HANDLE hPrinter);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // The handle calls go through: the one given, or the all-access handle
  // once CreateAllAccessHandle made it.
  HANDLE GetPrinterHandle() const;
  // The printer's name; empty when the handle names no printer.
  CQString GetPrinterName() const;
  // The port the printer prints to; empty when the handle names no printer.
  CQString GetPortName() const;
  // The host or IP address (with a port, when it names one) of the
  // printer's network port: what follows "IP_" in a port so named, or the
  // port name itself when it serves as a device address (a host name, an
  // IPv4 or bracketed IPv6 address, with an optional ":port"). Empty for
  // any other port.
  CQString GetCurrentPrinterIPOrHost() const;
  // A text value of the printer data under a key ("PrinterDriverData");
  // empty when it is missing or not text.
  CQString GetPrinterDataString(const CQString& keyName, const CQString& valueName) const;
  // Whether the spooler puts a separator page before the printer's jobs
  // (PRINTER_INFO_2 names a separator file); false when the handle names no
  // printer.
  bool IsMSSeparatorPageSelected() const;
  // Whether the printer is a connection to another computer's printer: its
  // name has the form "\\server\printer", or the spooler names a
  // server for it. False when the handle names no printer.
  bool IsRemotePrinterConnection() const;
  // Whether the handle is one of an open printer.
  static bool TestPrinterHandle(HANDLE hPrinter);

  // The process-wide mark that a job is being rendered and the printer data
  // must not be read from its drivers' own data (the command dispatcher
  // sets it around the print-time devmode validation at the start of a
  // stream). The stand-in only keeps the mark for whoever asks; it changes
  // no read.
  static void SetflagToRestrictPrinterDriverDataOnRendering(bool fRestrict);
  static bool IsPrinterDriverDataRestrictedOnRendering();

  // Reads a value of "PrinterDriverData". Answers a pointer to the value's
  // bytes (kept in the object, valid until the next read), or null when the
  // value is missing or cannot be read; GetPrinterDataType,
  // GetPrinterDataPtr and GetPrinterDataSize then describe what was read.
  const BYTE* Quendal_cannot_use_GetPrinterData_use_GetPrinterDataMandatoryWrapper_in_Printer_class_instead(
      const CQString& valueName);
  // REG_NONE when the last read found nothing.
  DWORD GetPrinterDataType() const { return m_fDataRead ? m_dwDataType : 0; }
  // Null when the last read found nothing. A value of no bytes answers a
  // valid pointer.
  const BYTE* GetPrinterDataPtr() const;
  DWORD GetPrinterDataSize() const { return m_fDataRead ? static_cast<DWORD>(m_data.size()) : 0; }

  // Writes a value of "PrinterDriverData"; answers the spooler's result
  // (ERROR_SUCCESS on success).
  DWORD Quendal_cannot_use_SetPrinterData_use_SetPrinterDataMandatoryWrapper_in_Printer_class_instead(
      const CQString& valueName, DWORD type, const BYTE* pData, DWORD cbData);

  // Opens the printer again by name asking for all access; from then on the
  // object's calls use that handle, which it closes when it goes. False
  // (the object keeps the given handle) when the printer cannot be opened so.
  bool CreateAllAccessHandle();

 private:
  HANDLE m_hPrinter = nullptr;
  HANDLE m_hAllAccess = nullptr;
  bool m_fDataRead = false;
  DWORD m_dwDataType = 0;
  std::vector<BYTE> m_data;
};
