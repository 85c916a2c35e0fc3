// The sanity check of the printer handle that the device-context callbacks
// make before they use it.
#pragma once

#include "platform/WinTypes.h"

// True when the spooler knows the handle; otherwise the assertion that
// explains why the callback is skipped is raised and the answer is false.
bool CheckPrinterHandleForCallback(HANDLE hPrinter);
