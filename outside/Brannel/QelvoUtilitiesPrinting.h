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

}  // namespace QelvoUtilities
