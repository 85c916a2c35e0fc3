// LowRightsStorage: the copy of a printer's data that a process running with
// low rights reads in place of the printer's own. On Windows such processes
// cannot read what the spooler's system account wrote, so the data are
// copied for them into storage they can read.
//
// Every process here runs as the user whose values it reads and writes
// (OperatingSystem::IsOkToWriteToHkcu is always true), so no process has low
// rights and there is nothing to copy: the copy checks the handle and
// answers whether it names a printer. Calls are counted per process for
// diagnostics and tests.
#pragma once

#include "platform/WinTypes.h"

class LowRightsStorage {
 public:
  // True when the handle names a printer (nothing needs copying for it).
  static bool CopyLowRightsStoragePrinterDataFromSystemUser(HANDLE hPrinter);
  // How many copies were asked for in this process.
  static unsigned long GetCopiesRequested();
};
