// Making the spooler fail on purpose, for tests of code that must survive a
// spooler that refuses or loses data.
//
// A printer fails when its definition file says so ([Failures] section, see
// PrinterDefinition.h; this reaches every process) or when a test of this
// process sets failures for it by name here. Both are combined.
#pragma once

#include <optional>
#include <string_view>

#include "platform/WinTypes.h"

namespace platform {

struct SpoolerFailureSettings {
  bool denyOpenPrinter = false;      // OpenPrinterW: ERROR_ACCESS_DENIED
  // The caller is a plain user of the printer: OpenPrinterW asking for the
  // right to administer it is refused with ERROR_ACCESS_DENIED (opening for
  // use still works), as for a user who is not an administrator.
  bool denyAdminister = false;
  bool denySetPrinterData = false;   // Set/DeletePrinterData(Ex)W: ERROR_ACCESS_DENIED
  bool denyStartDocPrinter = false;  // StartDocPrinterW: ERROR_ACCESS_DENIED
  bool denySetJob = false;           // SetJobW: ERROR_ACCESS_DENIED, the job unchanged
  bool writeFault = false;           // every WritePrinter: ERROR_WRITE_FAULT, nothing written
  // WritePrinter fails with ERROR_WRITE_FAULT, writing nothing, once a call
  // would take the job past this many bytes.
  std::optional<DWORD> writeFaultAfterBytes;
  // WritePrinter takes at most this many bytes per call and reports the
  // smaller count as written (a short write, still a success).
  std::optional<DWORD> shortWriteLimit;
  // Each WritePrinter takes this many milliseconds and appends a line
  // "start <pid>" before its bytes and "end <pid>" after them to the
  // machine directory's spool/writes.log, so that tests can see whether the
  // writes of several processes overlapped.
  std::optional<DWORD> slowWriteMilliseconds;

  bool Any() const {
    return denyOpenPrinter || denyAdminister || denySetPrinterData || denyStartDocPrinter || denySetJob || writeFault || writeFaultAfterBytes ||
           shortWriteLimit || slowWriteMilliseconds;
  }
};

// Both settings together: a failure asked for by either is in force.
SpoolerFailureSettings CombineFailures(const SpoolerFailureSettings& a, const SpoolerFailureSettings& b);

class SpoolerFailures {
 public:
  // Printer names compare without case. The settings hold for handles
  // opened afterwards and for calls through handles already open.
  static void Set(std::u16string_view printerName, const SpoolerFailureSettings& settings);
  static void Clear(std::u16string_view printerName);
  static void ClearAll();
  static SpoolerFailureSettings For(std::u16string_view printerName);
};

}  // namespace platform
