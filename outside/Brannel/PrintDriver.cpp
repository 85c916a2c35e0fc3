#include "outside/Brannel/PrintDriver.h"

#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/PrinterDriverDescription.h"
#include "platform/WinError.h"

ULONGLONG PrintDriver::GetDriverCapability(HANDLE hPrinter, ULONGLONG mask) {
  platform::PrinterDriverDescription description;
  if (!platform::GetPrinterDriverDescription(hPrinter, description)) {
    const DWORD error = GetLastError();
    Q_TRACE(DebugMessageCategory::INFO,
            u"PrintDriver::GetDriverCapability(): the printer's driver description could not be read (error %lu); "
            u"answering no capabilities.",
            error);
    return 0;
  }
  return description.capabilities & mask;
}
