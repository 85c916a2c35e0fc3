// QelvoUtilities helpers about printers and devmodes.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

namespace QelvoUtilities {

// The printer's port name made fit to name a registry key or a file: every
// character that a key or file name cannot hold ("\", "/", ":", "*", "?",
// '"', "<", ">", "|" and control characters) becomes "_". With fFoldCase the
// name is also folded to lower case, so that names that differ only in case
// meet. Empty when the handle names no printer.
CQString GetPrinterPortNameCompatibleWithRegistryAndFiles(HANDLE hPrinter, bool fFoldCase);

// The name of a DevMode mode for traces ("OEMDM_SIZE", "OEMDM_DEFAULT",
// "OEMDM_CONVERT", "OEMDM_MERGE"); for any other value "Unknown dwMode
// (<value>)".
CQString DevmodeModeString(DWORD dwMode);

// The name of a DeviceCapabilities index for traces: the Windows DC_ name
// ("DC_PAPERS") or the system's private name ("QLV_DC_PAPER_DATABASE",
// "QLV_DC_65517" for a private index without a name of its own); for any
// other index "Unknown DeviceCapability (<index>)".
CQString DeviceCapabilitiesString(WORD wCapability);

// The printable name of one of the library's registry hives (the numbers of
// RegistryKey's roots and of DataCache's hives): "HKLM\Software\Qelvo" (3),
// "HKEY_LOCAL_MACHINE" (12), "PrinterCapabilityCaches" (20); any other number
// "Hive <number>".
CQString HkeyString(int hive);

// The diagnostic counters kept per printer in the running process (counter
// 3 counts purges of the capability caches). Printer names are only keys of
// an in-memory table. IncrementProcmonDiagnosticCounter adds the amount;
// GetProcmonDiagnosticCounter answers the sum so far (0 for none).
void IncrementProcmonDiagnosticCounter(const CQString& printerName, DWORD counter, DWORD amount);
ULONGLONG GetProcmonDiagnosticCounter(const CQString& printerName, DWORD counter);

// Diagnostic messages for a process monitor. They are on while the
// machine's "Software\Qelvo\QuendalDebugConfig" holds the REG_DWORD
// "ProcmonDiagnosticMessages" other than 0 (read at every call). A message
// goes as one line "<printer>|<kind>|<text>" to the recorder file named by
// the REG_SZ "ProcmonDiagnosticFile" of the same key (TraceFile's form:
// appended, owner-only), or to the trace when no file is named. The first
// message of a series (fFirst) and the wait the caller allows
// (dwMilliseconds) are kept for the real monitor's sake and change nothing
// here. Nothing is ever thrown.
bool ProcmonDiagnosticMessagesEnabled();
void ProcmonDiagnosticMessage(HANDLE hPrinter, DWORD dwKind, const CQString& text, bool fFirst,
                              DWORD dwMilliseconds);

}  // namespace QelvoUtilities
